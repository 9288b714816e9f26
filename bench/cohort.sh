#!/usr/bin/env bash
# The cohort analysis against the CSV export on the same database of $REPORTS reports, side by side
# (bench/side_by_side.sh): `orbika-cli cohort --json` of the .eod must take at most 3.0 the time of
# `orbika-cli export-csv` of it. Both read and decode every report once and recompute its estimate; the cohort then
# groups the three estimates for the ROC areas and their paired tests, fits the calibration and its spline and draws
# the decision curve, the export writes its file.
# Then the peak memory of each (GNU time's maximum resident size).
#
# Usage: bench/cohort.sh   (environment: see bench/bench-data.sh and bench/side_by_side.sh)
set -euo pipefail
source "$(dirname "$0")/bench-data.sh"
source "$(dirname "$0")/side_by_side.sh"
out=$build/bench-results
mkdir -p "$out"

csv=$data/out-$reports.csv
json=$data/cohort-$reports.json
"$cli" cohort --json --key "$key" "$eod" >"$json"
/usr/bin/python3 - "$json" "$reports" <<'PY'
import json, sys
cohort = json.load(open(sys.argv[1]))
assert cohort["reports"] == int(sys.argv[2]), cohort["reports"]
final = cohort["final"]
print(f"cohort: {cohort['reports']} reports, {cohort['excluded']} excluded, {len(cohort['accounts'])} accounts, "
      f"{len(cohort['duplicateIds'])} duplicate IDs; final C {final['cStatistic']:.4f}, "
      f"slope {final['calibrationSlope']}, ICI {(final['flexibleCalibration'] or {}).get('ici')}")
PY

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
side_by_side cohort 3.0 "orbika-cli cohort --json" "$cli cohort --json --key $key $eod" \
    "orbika-cli export-csv" "$cli export-csv --key $key $eod $csv"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

command -v /usr/bin/time >/dev/null && [[ -x /usr/bin/time ]] || { echo "GNU time is needed (package time)" >&2; exit 2; }
echo "peak memory:"
for command in "cohort --json --key $key $eod" "export-csv --key $key $eod $csv"; do
    # shellcheck disable=SC2086 # the words of the command
    /usr/bin/time -f %M "$cli" $command >/dev/null 2>"$data/time.err" || { cat "$data/time.err" >&2; exit 1; }
    awk -v label="${command%% *}" -v kib="$(tail -1 "$data/time.err")" \
        'BEGIN { printf "  %-12s %7.1f MiB\n", label, kib / 1024 }'
done
rm -f "$data"/out* "$json" "$data/time.err"
