#!/usr/bin/env bash
# Reads back a scrambled database of 300,000 reports (`orbika-cli unscramble`, as an .eod file is loaded) side by
# side with `base64 -d` on as many bytes, and reports the ratio of the two times. Target: the ratio at most 1.0.
#
# Usage: bench/scramble_vs_base64.sh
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
plain=$data/reports-$reports.txt
eod=$data/reports-$reports.eod
b64=$data/reports-$reports.b64

if [[ ! -s $plain ]]; then
    # One report a line, each line ended by CR LF as in a database text; ids, codes, users and dates vary.
    awk -v n="$reports" 'BEGIN {
        srand(1966)
        split("1a 1b 1c 2a 2b 3 4 x", t, " "); split("0 1 2 3 x", nn, " "); split("0 1 x", m, " ")
        for (i = 1; i <= n; i++) {
            printf "<id_>caso %d<c01_>%d<c02_>%d<c03_>%d<c04_>%d<c05_>%d<c06_>%d<c07_>%d<c08_>%d<c09_>%d<c10_>%d",
                i, 1 + int(rand() * 2), 1 + int(rand() * 5), 1 + int(rand() * 2), 1 + int(rand() * 3),
                1 + int(rand() * 3), 1 + int(rand() * 2), 1 + int(rand() * 3), 1 + int(rand() * 3),
                1 + int(rand() * 3), 1 + int(rand() * 3)
            printf "<c11_>%s<c12_>%s<c13_>%s<c14_>%d<user>user%d<appv>v1.66<oggi>%02d/%02d/%d<end!>\r\n",
                t[1 + int(rand() * 8)], nn[1 + int(rand() * 5)], m[1 + int(rand() * 3)], 1 + int(rand() * 3),
                1 + int(rand() * 40), 1 + int(rand() * 28), 1 + int(rand() * 12), 2015 + int(rand() * 10)
        }
    }' >"$plain.tmp"
    mv "$plain.tmp" "$plain"
    rm -f "$eod" "$b64"
fi
if [[ ! -s $eod ]]; then
    "$cli" scramble --key "$key" <"$plain" >"$eod.tmp"
    mv "$eod.tmp" "$eod"
    rm -f "$b64"
fi
eod_size=$(stat -c %s "$eod")
if [[ ! -s $b64 ]]; then
    # Random bytes whose base64 text, without padding, is as long as the .eod file (to within 3 bytes).
    head -c $((eod_size / 4 * 3)) /dev/urandom | base64 -w0 >"$b64.tmp"
    mv "$b64.tmp" "$b64"
fi
b64_size=$(stat -c %s "$b64")

"$cli" unscramble --key "$key" <"$eod" | cmp -s - "$plain" || { echo "unscramble does not give the reports back" >&2; exit 1; }
base64 -d <"$b64" >/dev/null

echo "reports: $reports, decoded $(stat -c %s "$plain") bytes; scrambled $eod_size bytes; base64 $b64_size bytes"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
# Both through the same bash -c wrapper, so they pay the same start-up and redirection.
hyperfine -N --warmup 2 --runs "$runs" --export-json "$json" \
    --command-name "orbika-cli unscramble" "bash -c '\"$cli\" unscramble --key $key < \"$eod\" > /dev/null'" \
    --command-name "base64 -d" "bash -c 'base64 -d < \"$b64\" > /dev/null'"

/usr/bin/python3 - "$json" <<'EOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
cli, b64 = results[0], results[1]
ratio = cli["mean"] / b64["mean"]
print(f"unscramble {cli['mean'] * 1000:.1f} ms +- {cli['stddev'] * 1000:.1f}, "
      f"base64 -d {b64['mean'] * 1000:.1f} ms +- {b64['stddev'] * 1000:.1f}")
print(f"ratio unscramble / base64 -d: {ratio:.3f}   target <= 1.0: {'met' if ratio <= 1.0 else 'MISSED'}")
EOF
