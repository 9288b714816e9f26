#!/usr/bin/env bash
# The report list of the real main window (offscreen): a scrambled database of 300,000 reports and one of 1,000,000
# loaded into it, with the time and the peak memory against their targets, then paged through, and the cohort
# analysis opened on the list, to its window painted (target 1 s). Each is run RUNS times (default 5); the first
# run's file reading warms the cache for the others.
#
# Usage: bench/list.sh   (environment: BUILD_DIR, default <repo>/build-bench, a Release tree; RUNS)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
runs=${RUNS:-5}
ninja -C "$build" bench-list >/dev/null
export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$scratch}
for pair in 300000:250 1000000:1000; do
    reports=${pair%:*}
    target=${pair#*:}
    # Makes the database once (bench-data.sh keeps it in the build tree).
    (REPORTS=$reports RUNS=1 BUILD_DIR=$build source "$root/bench/bench-data.sh")
    echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    for ((run = 0; run < runs; run++)); do
        "$build/bench/bench-list" "$build/bench-data/reports-$reports.eod" k3x9q1m7v0b5t2wz 100 "$target"
    done
done
