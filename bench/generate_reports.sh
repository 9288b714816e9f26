#!/usr/bin/env bash
# Writes N varied, realistic report texts, one a line, each ended by CR LF: the content of an open database file.
# Ids, codes, TNM items, users and dates vary; a fixed seed gives the same file every time.
#
# Usage: bench/generate_reports.sh N OUTPUT
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 N OUTPUT" >&2; exit 2; }
awk -v n="$1" 'BEGIN {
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
}' >"$2.tmp"
mv "$2.tmp" "$2"
