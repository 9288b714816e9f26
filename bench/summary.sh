#!/usr/bin/env bash
# The case summary's one-page PDF against its budgets, under 200 ms to make and under 200 KB: made in memory
# (bench-summary), and by a whole run of `orbika-cli summary --pdf`, start-up, fonts and file included (hyperfine).
#
# Usage: bench/summary.sh   (environment: BUILD_DIR, default <repo>/build-bench; RUNS, default 30)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
runs=${RUNS:-30}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$scratch}

"$build/bench/bench-summary" --benchmark_min_time=1

report='<id_>bench<c01_>2<c02_>3<c03_>2<c04_>2<c05_>3<c06_>2<c07_>2<c08_>2<c09_>3<c10_>3<c11_>2a<c12_>2b<c13_>0<c14_>1<end!>'
out=$scratch/summary.pdf
hyperfine --warmup 3 --runs "$runs" --export-json "$scratch/run.json" \
    "$build/src/orbika-cli summary --lang it --pdf $out '$report'" >/dev/null
size=$(stat -c %s "$out")
/usr/bin/python3 - "$scratch/run.json" "$size" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))["results"][0]
size = int(sys.argv[2])
median = sorted(run["times"])[len(run["times"]) // 2] * 1000
print(f"orbika-cli summary: median {median:.1f} ms ({median / 200:.2f} of the 200 ms budget), "
      f"max {max(run['times']) * 1000:.1f} ms; PDF {size / 1024:.1f} KB ({size / 1024 / 200:.2f} of 200 KB)")
PY
