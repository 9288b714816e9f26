#!/usr/bin/env bash
# Exports a scrambled database of 300,000 reports to CSV (`orbika-cli export-csv`: read, unscramble, one estimate
# per report, write) side by side with `base64 -d` on as many bytes as the .eod file, and reports the ratio of the
# two times. Target: the ratio at most 4.0.
#
# Usage: bench/export_csv_vs_base64.sh   (environment: see bench/bench-data.sh)
set -euo pipefail
source "$(dirname "$0")/bench-data.sh"

csv=$data/reports-$reports.csv
"$cli" export-csv --key "$key" "$eod" "$csv"
rows=$(($(wc -l <"$csv") - 3))
[[ $rows -eq $reports ]] || { echo "the export holds $rows rows, not $reports" >&2; exit 1; }

echo "reports: $reports; scrambled $eod_size bytes; base64 $b64_size bytes; CSV $(stat -c %s "$csv") bytes"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
# Both through the same bash -c wrapper, so they pay the same start-up; both write a file in the build tree.
hyperfine -N --warmup 2 --runs "$runs" --export-json "$json" \
    --command-name "orbika-cli export-csv" "bash -c '\"$cli\" export-csv --key $key \"$eod\" \"$csv\"'" \
    --command-name "base64 -d" "bash -c 'base64 -d < \"$b64\" > \"$data/reports-$reports.bin\"'"
report_ratio "$json" export-csv 4.0
