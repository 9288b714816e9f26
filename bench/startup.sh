#!/usr/bin/env bash
# Start-up to the first painted frame, timed by hyperfine: the program's own start-up (bench-orbika-startup, which
# ends once the splash has been painted) against a bare Qt Widgets window of the splash's size
# (bench-minimal-window). Target: orbika at most 1.2 times the minimal window, by the medians, under Xvfb;
# offscreen and "every window built" (--ready) are for information. Builds nothing: run bench/run.sh, or build
# the bench tree first (bench-minimal-window, bench-orbika-startup and orbika-cli).
#
# The two commands alternate within one hyperfine run, in ROUNDS blocks of RUNS/ROUNDS runs each, so a change in
# the machine's load falls on both; the times of all blocks are pooled.
#
# bench-orbika-startup reads the installation where the program does, beside itself: a demo one (orbika.ini and
# 42 accounts, made once with orbika-cli make-demo-config) so that the start-up is the usual one, without the
# error box of a missing installation.
#
# Usage: bench/startup.sh [offscreen|xvfb|all]   (default all; xvfb is skipped when xvfb-run is missing)
# Environment: BUILD_DIR (default <repo>/build-bench), OUT_DIR for the JSON (default $BUILD_DIR/bench-results),
#              RUNS (default 30), ROUNDS (default 5), WARMUP (default 2, per block);
#              OTHER: the bench-orbika-startup of another tree (an earlier commit, say), run in the same blocks as
#              "orbika-other" (give it a demo installation beside it, as below), to compare two versions.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${BUILD_DIR:-$here/../build-bench}" && pwd)
out=${OUT_DIR:-$build/bench-results}
runs=${RUNS:-30}
rounds=${ROUNDS:-5}
warmup=${WARMUP:-2}
mode=${1:-all}
minimal=$build/bench/startup/bench-minimal-window
orbika=$build/bench/startup/bench-orbika-startup
cli=$build/src/orbika-cli
target=1.2

case $mode in
offscreen | xvfb | all) ;;
*) echo "usage: $0 [offscreen|xvfb|all]" >&2; exit 2 ;;
esac
other=${OTHER:-}
for binary in "$minimal" "$orbika" "$cli" ${other:+"$other"}; do
    if [[ ! -x $binary ]]; then
        echo "startup.sh: $binary is missing; build the bench tree first (bench/run.sh)" >&2
        exit 1
    fi
done
if ! command -v hyperfine >/dev/null; then
    echo "startup.sh: hyperfine is missing (apt-get install -y hyperfine)" >&2
    exit 1
fi
mkdir -p "$out"
for binary in "$orbika" ${other:+"$other"}; do
    if [[ ! -e $(dirname "$binary")/orbika.ini ]]; then
        "$cli" make-demo-config "$(dirname "$binary")" >/dev/null
    fi
done
per_round=$(((runs + rounds - 1) / rounds))

# Run without an intermediate shell where hyperfine can (-N came with 1.13); otherwise it subtracts the shell.
shell_option=()
if hyperfine --help | grep -qE '^\s+-N\b'; then
    shell_option=(-N)
fi

# The main window tidies files in the working folder when it closes: run from a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    export XDG_RUNTIME_DIR=$scratch/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
cd "$scratch"

# min / median / max of every command, pooled over the blocks, and the ratios to the minimal window.
report() {
    /usr/bin/python3 - "$1" "$2" "$target" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
label, target = sys.argv[2], float(sys.argv[3])
times = {}
for result in results:
    times.setdefault(result["command"], []).extend(result["times"])
def line(name):
    t = sorted(times[name])
    return (f"{name:<18} min {t[0] * 1000:7.1f}  median {statistics.median(t) * 1000:7.1f}  "
            f"max {t[-1] * 1000:7.1f} ms  ({len(t)} runs)")
base = statistics.median(times["minimal"])
for name in ("minimal", "orbika", "orbika-all-windows", "orbika-other"):
    if name in times:
        print(f"startup ({label}): {line(name)}")
ratio = statistics.median(times["orbika"]) / base
ready = statistics.median(times["orbika-all-windows"]) / base
mins = min(times["orbika"]) / min(times["minimal"])
verdict = ("met" if ratio <= target else "MISSED") if label == "xvfb" else "for information"
print(f"startup ({label}): ratio orbika/minimal {ratio:.2f} by the medians ({mins:.2f} by the minima), "
      f"target <= {target:.1f}: {verdict}; every window built {ready:.2f} (for information)")
if "orbika-other" in times:
    other = statistics.median(times["orbika-other"])
    print(f"startup ({label}): ratio orbika-other/minimal {other / base:.2f}, orbika/orbika-other "
          f"{statistics.median(times['orbika']) / other:.3f} by the medians")
PY
}

measure() {
    local label=$1
    shift
    local commands=()
    for _ in $(seq "$rounds"); do
        commands+=(-n minimal "$minimal" -n orbika "$orbika" -n orbika-all-windows "$orbika --ready")
        if [[ -n $other ]]; then
            commands+=(-n orbika-other "$other")
        fi
    done
    echo "== $label: $rounds blocks of $per_round runs of each command; load average $(cut -d' ' -f1-3 /proc/loadavg)"
    "$@" hyperfine "${shell_option[@]}" --style basic --warmup "$warmup" --runs "$per_round" \
        --export-json "$out/startup-$label.json" "${commands[@]}" >"$out/startup-$label.log"
    summary+=("$(report "$out/startup-$label.json" "$label")")
    summary+=("startup ($label): load average after $(cut -d' ' -f1-3 /proc/loadavg)")
}

summary=()
if [[ $mode == offscreen || $mode == all ]]; then
    measure offscreen env QT_QPA_PLATFORM=offscreen
fi
if [[ $mode == xvfb || $mode == all ]]; then
    if command -v xvfb-run >/dev/null; then
        # -noreset: by default the server resets once its last client has gone (a new keymap compiled with
        # xkbcomp, some 50 ms of its time), and the next run waits for it: every run would carry that wait.
        measure xvfb xvfb-run -a -s '-screen 0 1920x1080x24 -noreset' env QT_QPA_PLATFORM=xcb
    elif [[ $mode == xvfb ]]; then
        echo "startup.sh: xvfb-run is missing (apt-get install -y xvfb)" >&2
        exit 1
    fi
fi
echo
printf '%s\n' "${summary[@]}"
echo "JSON and hyperfine's own output: $out/startup-*.json, $out/startup-*.log"
