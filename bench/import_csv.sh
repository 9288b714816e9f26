#!/usr/bin/env bash
# The import of cases from a spreadsheet against the tidy export, on the same $REPORTS reports, side by side
# (bench/side_by_side.sh): `orbika-cli import-csv` of the tidy file into a .eod must take at most 2.0 the time of
# `orbika-cli export-csv --tidy` of that .eod. The export decodes every report, recomputes its three estimates and
# its stage group and writes a row; the import reads every row, checks each cell and writes the scrambled database.
# Then the peak memory of each (GNU time's maximum resident size), and of the import of a file $GROW times as long:
# the import streams, so its memory must stay under 64 MiB whatever the file's size.
#
# Usage: bench/import_csv.sh   (environment: see bench/bench-data.sh and bench/side_by_side.sh; GROW, default 8)
set -euo pipefail
source "$(dirname "$0")/bench-data.sh"
source "$(dirname "$0")/side_by_side.sh"
out=$build/bench-results
mkdir -p "$out"
grow=${GROW:-8}

tidy=$data/tidy-$reports.csv
"$cli" export-csv --tidy --key "$key" "$eod" "$tidy"
echo "tidy file: $reports reports, $(($(stat -c %s "$tidy") / 1024 / 1024)) MiB"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
side_by_side import_csv 2.0 "orbika-cli import-csv" "$cli import-csv --key $key $tidy $data/out-import.eod" \
    "orbika-cli export-csv --tidy" "$cli export-csv --tidy --key $key $eod $data/out-tidy.csv"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
"$cli" export-csv --tidy --key "$key" "$data/out-import.eod" "$data/out-again.csv"
cmp -s "$data/out-again.csv" "$tidy" || { echo "the imported database does not export to the same file" >&2; exit 1; }

# The same rows again and again under one header, each copy's IDs made its own ("caso 7" becomes "caso 3-7"): the
# duplicates' table grows to its limit, the worst case for the memory.
big=$data/tidy-$reports-x$grow.csv
if [[ ! -s $big ]]; then
    { cat "$tidy"; for ((i = 1; i < grow; i++)); do tail -n +2 "$tidy" | sed "s/^caso /caso $i-/"; done; } >"$big.tmp"
    mv "$big.tmp" "$big"
fi

command -v /usr/bin/time >/dev/null && [[ -x /usr/bin/time ]] || { echo "GNU time is needed (package time)" >&2; exit 2; }
echo "peak memory:"
peak() { # LABEL INPUT ARGUMENTS...
    local label=$1 input=$2
    shift 2
    /usr/bin/time -f %M "$cli" "$@" >/dev/null 2>"$data/time.err" || { cat "$data/time.err" >&2; exit 1; }
    awk -v label="$label $(basename "$input") ($(($(stat -c %s "$input") / 1024 / 1024)) MiB)" \
        -v kib="$(tail -1 "$data/time.err")" -v bounded="$([[ $label == import* ]] && echo 1)" 'BEGIN {
        printf "  %-46s %7.1f MiB%s\n", label, kib / 1024,
            (bounded && kib > 65536) ? "   over 64 MiB: MISSED" : "" }'
}
peak import-csv "$tidy" import-csv --key "$key" "$tidy" "$data/out-import.eod"
peak "export-csv --tidy" "$eod" export-csv --tidy --key "$key" "$eod" "$data/out-tidy.csv"
peak import-csv "$big" import-csv --key "$key" "$big" "$data/out-big.eod"
rm -f "$data"/out* "$data/time.err"
