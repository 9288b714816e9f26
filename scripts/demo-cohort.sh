#!/usr/bin/env bash
# Writes an open report database of N made-up operated patients, to try `orbika-cli cohort` and its plot on: the
# reports of bench/generate_reports.sh, each given a pathologic N drawn with a chance near its own estimate (the
# estimate of the CSV export), a little less steep than the estimate itself, so that the cohort shows the usual
# picture of a rule met by a new population; about one report in ten keeps an unknown N. A fixed seed gives the same
# file every time.
#
# Usage: scripts/demo-cohort.sh OUTPUT.orb [N]   (N default 3000; environment: BUILD_DIR, default <repo>/build)
set -euo pipefail
[[ $# -ge 1 && $# -le 2 ]] || { echo "usage: $0 OUTPUT.orb [N]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
output=$1
count=${2:-3000}
[[ -x $build/src/orbika-cli ]] || ninja -C "$build" orbika-cli >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$root/bench/generate_reports.sh" "$count" "$scratch/reports.orb"
"$build/src/orbika-cli" export-csv "$scratch/reports.orb" "$scratch/reports.csv"
/usr/bin/python3 - "$scratch/reports.orb" "$scratch/reports.csv" "$output" <<'PY'
import random, re, sys
reports = open(sys.argv[1], "rb").read().split(b"\r\n")[:-1]
rows = open(sys.argv[2], "rb").read().split(b"\r\n")[3:-1]
assert len(rows) == len(reports)
rng = random.Random(2024)
out = []
for report, row in zip(reports, rows):
    p = (int(row.split(b";")[-1]) + 0.5) / 100
    if rng.random() < 0.1:
        n = rng.choice([b"?", b"x"])
    else:
        involved = rng.random() < min(0.97, 0.03 + 0.8 * p ** 1.1)
        n = rng.choice([b"2", b"2a", b"2b", b"3"]) if involved else rng.choice([b"0", b"1"])
    out.append(re.sub(rb"<c12_>[^<]*", b"<c12_>" + n, report))
open(sys.argv[3], "wb").write(b"".join(r + b"\r\n" for r in out))
PY
echo "$output: $count reports"
