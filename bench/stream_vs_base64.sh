#!/usr/bin/env bash
# The command-line paths over a whole database against `base64 -d` on as many bytes as the scrambled file, side by
# side (bench/side_by_side.sh), all on the same database of $REPORTS reports; every command writes its output to a
# file in the build tree, as base64 -d does:
#   export-csv of the .eod, convert .eod -> .orb and .orb -> .eod: target at most 1.0 the time of base64 -d;
#   unscramble of the .eod and scramble of the .orb (standard input to standard output): shown alongside.
# Then the peak memory of each (GNU time's maximum resident size), for this database and for an open database of
# about 2 GB (the same reports over and over; BIG_MB sets its size, 0 leaves it out), which must stay bounded.
#
# Usage: bench/stream_vs_base64.sh   (environment: see bench/bench-data.sh and bench/side_by_side.sh; BIG_MB)
set -euo pipefail
source "$(dirname "$0")/bench-data.sh"
source "$(dirname "$0")/side_by_side.sh"
out=$build/bench-results
mkdir -p "$out"
big_mb=${BIG_MB:-2048}

csv=$data/out-$reports.csv
"$cli" export-csv --key "$key" "$eod" "$csv"
rows=$(($(wc -l <"$csv") - 3))
[[ $rows -eq $reports ]] || { echo "the export holds $rows rows, not $reports" >&2; exit 1; }
"$cli" unscramble --key "$key" <"$eod" | cmp -s - "$orb" || { echo "unscramble does not give the reports back" >&2; exit 1; }

echo "reports: $reports; scrambled $eod_size bytes; open $(stat -c %s "$orb") bytes; base64 $b64_size bytes"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
b64="bash -c 'base64 -d < \"$data/reports-$reports.b64\" > \"$data/out-$reports.bin\"'"
side_by_side export-csv 1.0 "orbika-cli export-csv" "$cli export-csv --key $key $eod $csv" "base64 -d" "$b64"
side_by_side convert-eod-orb 1.0 "orbika-cli convert eod>orb" "$cli convert --key $key $eod $data/out-$reports.orb" \
    "base64 -d" "$b64"
side_by_side convert-orb-eod 1.0 "orbika-cli convert orb>eod" "$cli convert --key $key $orb $data/out-$reports.eod" \
    "base64 -d" "$b64"
side_by_side unscramble 1.0 "orbika-cli unscramble" \
    "bash -c '\"$cli\" unscramble --key $key < \"$eod\" > \"$data/out-$reports.txt\"'" "base64 -d" "$b64"
side_by_side scramble 2.0 "orbika-cli scramble" \
    "bash -c '\"$cli\" scramble --key $key < \"$orb\" > \"$data/out-$reports.txt\"'" "base64 -d" "$b64"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# peak LABEL COMMAND...: the maximum resident size of one run, in MiB.
peak() {
    local label=$1
    shift
    local kib
    /usr/bin/time -f %M "$@" >/dev/null 2>"$data/time.err" || { cat "$data/time.err" >&2; return 1; }
    kib=$(tail -1 "$data/time.err")
    awk -v label="$label" -v kib="$kib" 'BEGIN { printf "  %-34s %7.1f MiB\n", label, kib / 1024 }'
}
memory() {
    local label=$1 open=$2 scrambled=$3
    echo "peak memory, $label:"
    peak "export-csv" "$cli" export-csv --key "$key" "$scrambled" "$data/out.csv"
    peak "convert eod>orb" "$cli" convert --key "$key" "$scrambled" "$data/out.orb"
    peak "convert orb>eod" "$cli" convert --key "$key" "$open" "$data/out.eod"
    peak "export-csv of the .orb" "$cli" export-csv --key "$key" "$open" "$data/out.csv"
    peak "scramble" sh -c "exec \"\$0\" scramble --key $key < \"\$1\" > \"\$2\"" "$cli" "$open" "$data/out.txt"
    peak "unscramble" sh -c "exec \"\$0\" unscramble --key $key < \"\$1\" > \"\$2\"" "$cli" "$scrambled" "$data/out.txt"
}
command -v /usr/bin/time >/dev/null && [[ -x /usr/bin/time ]] || { echo "GNU time is needed (package time)" >&2; exit 2; }
memory "$reports reports ($(stat -c %s "$eod") bytes scrambled)" "$orb" "$eod"
if ((big_mb > 0)); then
    big=$data/big-${big_mb}mb.orb
    if [[ ! -s $big ]]; then
        : >"$big.tmp"
        while (($(stat -c %s "$big.tmp") < big_mb * 1024 * 1024)); do cat "$orb" >>"$big.tmp"; done
        mv "$big.tmp" "$big"
    fi
    "$cli" convert --key "$key" "$big" "$data/big.eod"
    memory "an open database of $(stat -c %s "$big") bytes" "$big" "$data/big.eod"
    rm -f "$data/big.eod"
fi
rm -f "$data"/out*
