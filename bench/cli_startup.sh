#!/usr/bin/env bash
# The start-up of orbika-cli against a program that links QtCore alone (bench-core-startup): `orbika-cli help` and a
# one-shot estimate of a report given as an argument, each side by side with the reference. hyperfine has no
# alternating mode, so the runs come in rounds of both commands, the order swapped every round, and a change of
# the machine's load falls on both. Prints min / median / max of each, the ratio of the medians and the target.
#
# Usage: bench/cli_startup.sh
# Environment: BUILD_DIR (default <repo>/build-bench, a Release tree; made when missing), ROUNDS (default 10),
#              RUNS per round and command (default 10), OUT_DIR for the JSON (default $BUILD_DIR/bench-results),
#              CLI (default the tree's src/orbika-cli; another build of it, to compare).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
rounds=${ROUNDS:-10}
runs=${RUNS:-10}
target=1.3
report='<c01_>2<c02_>3<c04_>2<c05_>3<c07_>2<c08_>2<c10_>3<end!>'

command -v hyperfine >/dev/null || { echo "hyperfine is needed: scripts/install-deps.sh --bench" >&2; exit 2; }
if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBIKA_BUILD_TESTS=OFF \
        -DORBIKA_BUILD_BENCHMARKS=ON >/dev/null
fi
ninja -C "$build" orbika-cli bench-core-startup >/dev/null
build=$(cd "$build" && pwd)
out=${OUT_DIR:-$build/bench-results}
cli=${CLI:-$build/src/orbika-cli}
reference=$build/bench/bench-core-startup
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ $build_type == Release ]] || echo "warning: $build is a '$build_type' build; the figures say little" >&2
mkdir -p "$out"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# compare NAME LABEL COMMAND: ROUNDS rounds of the reference and COMMAND, then one summary line each.
compare() {
    local name=$1 label=$2 command=$3 round
    for ((round = 0; round < rounds; round++)); do
        local pair=(-n reference "$reference" -n "$label" "$command")
        if ((round % 2)); then
            pair=(-n "$label" "$command" -n reference "$reference")
        fi
        # hyperfine's remarks on slow first runs would bury the summary; its errors are shown.
        if ! hyperfine -N --style none --warmup 2 --runs "$runs" --export-json "$scratch/$name-$round.json" \
            "${pair[@]}" >/dev/null 2>"$scratch/hyperfine.err"; then
            cat "$scratch/hyperfine.err" >&2
            exit 1
        fi
    done
    /usr/bin/python3 - "$label" "$target" "$out/cli-startup-$name.json" "$scratch/$name"-*.json <<'PY'
import json, statistics, sys
label, target, merged = sys.argv[1], float(sys.argv[2]), sys.argv[3]
times = {}
for path in sys.argv[4:]:
    for result in json.load(open(path))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
json.dump({name: values for name, values in times.items()}, open(merged, "w"))
def line(name):
    values = [t * 1000 for t in times[name]]
    print(f"  {name:<22} min {min(values):6.2f}  median {statistics.median(values):6.2f}  "
          f"max {max(values):6.2f} ms  ({len(values)} runs)")
    return statistics.median(values), min(values)
print(f"{label}:")
ref_median, ref_min = line("reference")
median, fastest = line(label)
ratio = median / ref_median
print(f"  ratio {label} / reference: {ratio:.2f} (medians), {fastest / ref_min:.2f} (minimums)   "
      f"target <= {target:.1f}: {'met' if ratio <= target else 'MISSED'}")
PY
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
compare help "orbika-cli help" "$cli help"
compare estimate "orbika-cli estimate" "$cli estimate '$report'"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "JSON (every run's time in seconds): $out/cli-startup-*.json"
