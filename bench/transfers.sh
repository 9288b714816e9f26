#!/usr/bin/env bash
# The server transfers against a real FTP server on 127.0.0.1 (pyftpdlib, started here and stopped at the end):
#  - a consolidation of 41 folders, each holding a database of 1,000 reports, timed without the pauses the
#    transfer window makes between steps (target: at most 2 s);
#  - the upload and the download of a 300,000-report database against the curl command-line tool storing and
#    retrieving the same file on the same server, side by side (target: at least 0.8 times curl's throughput).
#
# Usage: bench/transfers.sh   (environment: BUILD_DIR, default <repo>/build-bench; RUNS, default 10)
set -euo pipefail

source "$(dirname "$0")/bench-data.sh"
ninja -C "$build" bench-transfer >/dev/null
bench=$build/bench/bench-transfer
command -v curl >/dev/null || { echo "curl is needed: apt-get install curl" >&2; exit 2; }

scratch=$(mktemp -d)
server_pid=
cleanup() {
    [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

served=$scratch/ftp
mkdir -p "$served/DB/ADMIN" "$served/DB/ZOLVEK"
for n in $(seq 1 40); do mkdir -p "$served/DB/USER$n"; done
password=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')

ORBIKA_BENCH_FTP_PASSWORD=$password /usr/bin/python3 "$root/bench/ftp_server.py" "$served" >"$scratch/port" 2>"$scratch/server.log" &
server_pid=$!
for _ in $(seq 1 100); do [[ -s $scratch/port ]] && break; sleep 0.1; done
port=$(head -1 "$scratch/port")
[[ -n $port ]] || { echo "the FTP server did not start:" >&2; cat "$scratch/server.log" >&2; exit 1; }

config=$scratch/orbika.ini
cat >"$config" <<INI
[server]
ftpHost = 127.0.0.1
ftpPort = $port
ftpUser = bench
ftpPassword = $password
dbRoot = /DB/
ftpTls = off
[scrambler]
key = $key
INI
printf 'machine 127.0.0.1 login bench password %s\n' "$password" >"$scratch/netrc"
chmod 600 "$scratch/netrc"

# 1,000 reports in every folder of the consolidation.
"$root/bench/generate_reports.sh" 1000 "$scratch/small.orb"
"$cli" convert --key "$key" "$scratch/small.orb" "$scratch/small.eod"
cp "$scratch/small.eod" "$served/DB/ZOLVEK/ZOLVEK_20250101_000000.EOD"
for n in $(seq 1 40); do cp "$scratch/small.eod" "$served/DB/USER$n/USER${n}_20250101_000000.EOD"; done

echo "== consolidation of 41 folders of 1,000 reports each, on loopback, without the pauses (target <= 2000 ms)"
"$bench" consolidate "$config" "$runs"
echo

size_mb=$(awk -v s="$eod_size" 'BEGIN { printf "%.1f", s / 1048576 }')
# One run of ours (its own time, connect to disconnect) and one of curl (its time_total, what it retrieves going to a
# file as ours does) after the other, RUNS times, so both see the same machine; medians in ms.
median() { sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
side_by_side() { # NAME "OURS COMMAND" CURL ARGS...
    local name=$1 ours=$2
    shift 2
    : >"$scratch/$name.ours"
    : >"$scratch/$name.curl"
    for _ in $(seq 1 "$runs"); do
        $ours >>"$scratch/$name.ours"
        curl -sS --netrc-file "$scratch/netrc" -w '%{time_total}\n' -o "$scratch/curl.out" "$@" \
            | awk '{ print $1 * 1000 }' >>"$scratch/$name.curl"
    done
}
ratio_line() { # LABEL OURS_MS CURL_MS
    awk -v label="$1" -v ours="$2" -v curl="$3" -v mb="$size_mb" 'BEGIN {
        r = curl / ours
        printf "%s: orbika %.0f ms (%.0f MiB/s), curl %.0f ms (%.0f MiB/s); throughput ratio %.2f, target >= 0.8: %s\n",
            label, ours, mb * 1000 / ours, curl, mb * 1000 / curl, r, (r >= 0.8 ? "met" : "MISSED") }'
}

echo "== upload of $reports reports ($size_mb MiB), connect to disconnect, median of $runs, against curl -T"
side_by_side upload "$bench upload $config Admin $eod 1" -T "$eod" "ftp://127.0.0.1:$port/DB/ADMIN/CURL.EOD"
ratio_line upload "$(cut -d' ' -f1 "$scratch/upload.ours" | median)" "$(median <"$scratch/upload.curl")"
echo
echo "== download of $reports reports, connect to disconnect, median of $runs, against curl retrieving the same file"
cp "$eod" "$served/DB/ADMIN/ADMIN_20990101_000000.EOD"
side_by_side download "$bench download $config Admin 1" "ftp://127.0.0.1:$port/DB/ADMIN/ADMIN_20990101_000000.EOD"
# The transfer without the decoding of the reports that follows it: curl decodes nothing.
ratio_line "download" "$(awk '{ print $1 - $3 }' "$scratch/download.ours" | median)" "$(median <"$scratch/download.curl")"
echo "   then decoding the $reports reports into the report list: $(cut -d' ' -f3 "$scratch/download.ours" | median) ms"
