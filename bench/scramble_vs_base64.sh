#!/usr/bin/env bash
# Reads back a scrambled database of 300,000 reports (`orbika-cli unscramble`, as an .eod file is loaded) side by
# side with `base64 -d` on as many bytes, and reports the ratio of the two times. Target: the ratio at most 1.0.
#
# Usage: bench/scramble_vs_base64.sh   (environment: see bench/bench-data.sh)
set -euo pipefail
source "$(dirname "$0")/bench-data.sh"

# The open form written back as unscramble gives it: each report and its CR LF.
"$cli" unscramble --key "$key" <"$eod" | cmp -s - "$orb" || { echo "unscramble does not give the reports back" >&2; exit 1; }

echo "reports: $reports, decoded $(stat -c %s "$orb") bytes; scrambled $eod_size bytes; base64 $b64_size bytes"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
# Both through the same bash -c wrapper, so they pay the same start-up and redirection.
hyperfine -N --warmup 2 --runs "$runs" --export-json "$json" \
    --command-name "orbika-cli unscramble" "bash -c '\"$cli\" unscramble --key $key < \"$eod\" > /dev/null'" \
    --command-name "base64 -d" "bash -c 'base64 -d < \"$b64\" > /dev/null'"
report_ratio "$json" unscramble 1.0
