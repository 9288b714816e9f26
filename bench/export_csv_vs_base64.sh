#!/usr/bin/env bash
# Exports a scrambled database of 300,000 reports to CSV (`orbika-cli export-csv`: read, unscramble, one estimate
# per report, write) side by side with `base64 -d` on as many bytes as the .eod file, and reports the ratio of the
# two times. Target: the ratio at most 4.0.
#
# Usage: bench/export_csv_vs_base64.sh
#   environment: BUILD_DIR (default <repo>/build-bench, a Release tree), REPORTS (default 300000), RUNS (default 10)
# The generated files stay in BUILD_DIR/bench-data and are made again only when missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
reports=${REPORTS:-300000}
runs=${RUNS:-10}
key=k3x9q1m7v0b5t2wz

command -v hyperfine >/dev/null || { echo "hyperfine is needed: scripts/install-deps.sh --bench" >&2; exit 2; }
if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBIKA_BUILD_TESTS=OFF \
        -DORBIKA_BUILD_BENCHMARKS=ON >/dev/null
fi
ninja -C "$build" orbika-cli >/dev/null
cli=$build/src/orbika-cli
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ $build_type == Release ]] || echo "warning: $build is a '$build_type' build; the figures say little" >&2

data=$build/bench-data
mkdir -p "$data"
orb=$data/export-$reports.orb
eod=$data/export-$reports.eod
b64=$data/export-$reports.b64
csv=$data/export-$reports.csv

if [[ ! -s $orb ]]; then
    "$root/bench/generate_reports.sh" "$reports" "$orb"
    rm -f "$eod" "$b64"
fi
if [[ ! -s $eod ]]; then
    "$cli" convert --key "$key" "$orb" "$eod"
    rm -f "$b64"
fi
eod_size=$(stat -c %s "$eod")
if [[ ! -s $b64 ]]; then
    # Random bytes whose base64 text, without padding, is as long as the .eod file (to within 3 bytes).
    head -c $((eod_size / 4 * 3)) /dev/urandom | base64 -w0 >"$b64.tmp"
    mv "$b64.tmp" "$b64"
fi
b64_size=$(stat -c %s "$b64")

"$cli" export-csv --key "$key" "$eod" "$csv"
rows=$(($(wc -l <"$csv") - 3))
[[ $rows -eq $reports ]] || { echo "the export holds $rows rows, not $reports" >&2; exit 1; }

echo "reports: $reports; scrambled $eod_size bytes; base64 $b64_size bytes; CSV $(stat -c %s "$csv") bytes"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
# Both through the same bash -c wrapper, so they pay the same start-up; both write a file in the build tree.
hyperfine -N --warmup 2 --runs "$runs" --export-json "$json" \
    --command-name "orbika-cli export-csv" "bash -c '\"$cli\" export-csv --key $key \"$eod\" \"$csv\"'" \
    --command-name "base64 -d" "bash -c 'base64 -d < \"$b64\" > \"$data/export-$reports.bin\"'"

/usr/bin/python3 - "$json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
cli, b64 = results[0], results[1]
ratio = cli["mean"] / b64["mean"]
print(f"export-csv {cli['mean'] * 1000:.1f} ms +- {cli['stddev'] * 1000:.1f}, "
      f"base64 -d {b64['mean'] * 1000:.1f} ms +- {b64['stddev'] * 1000:.1f}")
print(f"ratio export-csv / base64 -d: {ratio:.3f}   target <= 4.0: {'met' if ratio <= 4.0 else 'MISSED'}")
PY
