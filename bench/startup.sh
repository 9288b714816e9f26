#!/usr/bin/env bash
# Start-up to the first painted frame, timed by hyperfine: the program's own start-up (bench-orbika-startup)
# against a bare Qt Widgets window (bench-minimal-window). Builds nothing: run bench/run.sh, or build the bench
# tree first.
#
# Usage: bench/startup.sh [offscreen|xvfb|all]   (default all; xvfb is skipped when xvfb-run is missing)
# Environment: BUILD_DIR (default <repo>/build-bench), OUT_DIR for the JSON (default $BUILD_DIR/bench-results),
#              RUNS (default 30), WARMUP (default 3).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${BUILD_DIR:-$here/../build-bench}" && pwd)
out=${OUT_DIR:-$build/bench-results}
runs=${RUNS:-30}
warmup=${WARMUP:-3}
mode=${1:-all}
minimal=$build/bench/startup/bench-minimal-window
orbika=$build/bench/startup/bench-orbika-startup
target=1.5

case $mode in
offscreen | xvfb | all) ;;
*) echo "usage: $0 [offscreen|xvfb|all]" >&2; exit 2 ;;
esac
for binary in "$minimal" "$orbika"; do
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

# mean and stddev in seconds of result `index` of a hyperfine JSON export
stat() {
    if command -v jq >/dev/null; then
        jq -r ".results[$2] | \"\(.mean) \(.stddev)\"" "$1"
    else
        python3 -c 'import json, sys; r = json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]
print(r["mean"], r["stddev"])' "$1" "$2"
    fi
}

report() {
    local json=$1 label=$2 minimalMean minimalDev orbikaMean orbikaDev readyMean readyDev
    read -r minimalMean minimalDev < <(stat "$json" 0)
    read -r orbikaMean orbikaDev < <(stat "$json" 1)
    read -r readyMean readyDev < <(stat "$json" 2)
    awk -v label="$label" -v mm="$minimalMean" -v rm="$readyMean" -v rd="$readyDev" 'BEGIN {
            printf "startup (%s): every window built %.2f ± %.2f ms, ratio %.2f (for information)\n",
                label, rm * 1000, rd * 1000, rm / mm
        }'
    awk -v label="$label" -v mm="$minimalMean" -v md="$minimalDev" -v om="$orbikaMean" -v od="$orbikaDev" \
        -v target="$target" 'BEGIN {
            ratio = om / mm
            printf "startup (%s): minimal %.2f ± %.2f ms, orbika %.2f ± %.2f ms, ratio orbika/minimal %.2f (target <= %.1f: %s)\n",
                label, mm * 1000, md * 1000, om * 1000, od * 1000, ratio, target, ratio <= target ? "met" : "MISSED"
        }'
}

measure() {
    local label=$1
    shift
    "$@" hyperfine "${shell_option[@]}" --warmup "$warmup" --runs "$runs" --export-json "$out/startup-$label.json" \
        -n minimal "$minimal" -n orbika "$orbika" -n orbika-all-windows "$orbika --ready"
    summary+=("$(report "$out/startup-$label.json" "$label")")
}

summary=()
if [[ $mode == offscreen || $mode == all ]]; then
    measure offscreen env QT_QPA_PLATFORM=offscreen
fi
if [[ $mode == xvfb || $mode == all ]]; then
    if command -v xvfb-run >/dev/null; then
        measure xvfb xvfb-run -a -s '-screen 0 1920x1080x24' env QT_QPA_PLATFORM=xcb
    elif [[ $mode == xvfb ]]; then
        echo "startup.sh: xvfb-run is missing (apt-get install -y xvfb)" >&2
        exit 1
    fi
fi
echo
printf '%s\n' "${summary[@]}"
echo "JSON: $out/startup-*.json"
