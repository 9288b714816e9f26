#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, with AddressSanitizer and UndefinedBehaviorSanitizer) in a tree of
# their own and runs each for SECONDS, starting from its seed corpus in fuzz/corpus/<target>/. The seeds are copied
# to a scratch folder first: what a run finds never lands in the repository by itself.
#
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]   (default 60 seconds, every target)
# Environment: FUZZ_BUILD_DIR (default <repo>/build-fuzz), FUZZ_WORK_DIR (scratch folder; default a new temporary
# one, removed at the end unless something was found).
#
# Prints, per target, the executions, their rate, the coverage and the corpus size; exits with 1 when a target
# crashed or broke an invariant, naming the saved input (replay it with `build-fuzz/fuzz/TARGET FILE`).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(report_text scrambler local_settings installation_config accounts database_file csv_import)
fi

"$root/scripts/install-deps.sh" --fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORBIKA_BUILD_FUZZERS=ON -DORBIKA_BUILD_TESTS=OFF -DORBIKA_WARNINGS_AS_ERRORS=ON >/dev/null
ninja -C "$build" orbika_fuzzers

work=${FUZZ_WORK_DIR:-$(mktemp -d)}
mkdir -p "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for target in "${targets[@]}"; do
    corpus=$work/corpus/$target
    artifacts=$work/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    cp -r "$root/fuzz/corpus/$target/." "$corpus/"
    log=$work/$target.log
    status=0
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    units=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    printf '%-20s %10s runs %8s exec/s  cov %6s  ft %6s  corpus %5s' "$target" "${runs:-?}" "${rate:-?}" \
        "${cov:-?}" "${features:-?}" "${units:-?}"
    if ((status != 0)); then
        printf '  FAILED (exit %d)\n' "$status"
        grep -E 'ERROR: |invariant failed|runtime error|Test unit written to' "$log" | head -5 | sed 's/^/    /'
        echo "    log: $log"
        failed+=("$target")
    else
        printf '\n'
    fi
done

if ((${#failed[@]} > 0)); then
    echo "fuzz.sh: ${failed[*]} found a fault; the inputs and logs are in $work" >&2
    exit 1
fi
[[ -n ${FUZZ_WORK_DIR:-} ]] || rm -rf "$work"
