#!/usr/bin/env bash
# Builds the benchmarks in a Release tree and runs them all: the estimate's throughput, the time to answer a
# sign-in, the click-to-repaint latency of the real main window, and the start-up against a bare Qt window.
#
# Usage: bench/run.sh   (environment: BUILD_DIR, default <repo>/build-bench; RUNS for the start-up runs)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
"$root/scripts/install-deps.sh" --bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBIKA_BUILD_TESTS=OFF \
    -DORBIKA_BUILD_BENCHMARKS=ON >/dev/null
ninja -C "$build" bench-estimate bench-signin bench-click bench-list bench-minimal-window bench-orbika-startup bench-transfer bench-summary orbika-cli

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$scratch}
cd "$scratch"

echo "== estimate (one core)"
taskset -c 0 "$build/bench/bench-estimate" --benchmark_min_time=1
echo
echo "== sign-in with a wrong password, 42 accounts at the real hash cost (all cores)"
"$build/bench/bench-signin" 10
echo
echo "== click on an option to the repainted result (offscreen)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench-click" 2000
echo
echo "== start-up to the first painted frame"
BUILD_DIR=$build "$root/bench/startup.sh" all
echo
echo "== a database of 300,000 reports exported, converted and read back by orbika-cli against base64 -d"
BUILD_DIR=$build "$root/bench/stream_vs_base64.sh"
echo
echo "== the cohort analysis of orbika-cli against its CSV export, on the same 300,000 reports"
BUILD_DIR=$build "$root/bench/cohort.sh"
echo
echo "== the import of 300,000 cases from a spreadsheet against the tidy export of the same reports"
BUILD_DIR=$build "$root/bench/import_csv.sh"
echo
echo "== 300,000 and 1,000,000 reports loaded into the report list of the real window, paged through, analysed as a cohort"
BUILD_DIR=$build "$root/bench/list.sh"
echo
echo "== the server transfers against a real FTP server on 127.0.0.1"
BUILD_DIR=$build "$root/bench/transfers.sh"
echo
echo "== the case summary's PDF, made in memory and by orbika-cli summary (budgets: 200 ms, 200 KB)"
BUILD_DIR=$build "$root/bench/summary.sh"
echo
echo "== the consolidation and the wipe at round trips of 0, 50 and 150 ms, against curl -Z --parallel-max 8"
BUILD_DIR=$build "$root/bench/distance.sh"
echo
echo "== orbika-cli start-up (help, a one-shot estimate) against a QtCore-only program"
BUILD_DIR=$build "$root/bench/cli_startup.sh"
