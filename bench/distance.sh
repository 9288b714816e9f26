#!/usr/bin/env bash
# The administrator's consolidation and wipe at internet distances: a real FTP server on 127.0.0.1 (pyftpdlib) with
# ZOLVEK and USER1 to USER40 each holding a database of 1,000 reports, reached through bench/delay_proxy.py, an HTTP
# CONNECT proxy that holds every chunk for half the round trip in each direction.
#
# For each round trip (0, 50 and 150 ms by default) it times, side by side in rounds that alternate the order:
#  - the consolidation (bench-transfer consolidate, without the pauses the transfer window makes), with the
#    ftpConnections of CONNECTIONS (default "1 8");
#  - curl -Z --parallel-max 8 doing the same work through the same proxy: list every folder, then fetch every
#    folder's newest file;
#  - the wipe of the same folders (the databases are put back before each run, outside the timing).
# RTTS may hold "loopback": the same straight to the server, without the proxy.
# Targets: at 50 ms the consolidation at most 2 s and at most 0.5 times curl's, at 150 ms at most 5 s; the wipe at
# 50 ms at most 2 s.
#
# Usage: bench/distance.sh              (environment: BUILD_DIR, default <repo>/build-bench; RTTS, default
#                                        "0 50 150"; CONNECTIONS; ROUNDS, default 5)
#        bench/distance.sh --trace RTT  one consolidation and one wipe with one connection, every command of the
#                                        control connection with its time stamp, and the round trips per folder
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
rtts=${RTTS:-0 50 150}
connections=${CONNECTIONS:-1 8}
rounds=${ROUNDS:-5}
key=k3x9q1m7v0b5t2wz
trace_rtt=
if [[ ${1:-} == --trace ]]; then
    trace_rtt=${2:?usage: $0 --trace RTT_MS}
fi

command -v curl >/dev/null || { echo "curl is needed: scripts/install-deps.sh --bench" >&2; exit 2; }
if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBIKA_BUILD_TESTS=OFF \
        -DORBIKA_BUILD_BENCHMARKS=ON >/dev/null
fi
ninja -C "$build" bench-transfer orbika-cli >/dev/null
bench=$build/bench/bench-transfer
cli=$build/src/orbika-cli

scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

served=$scratch/ftp
mkdir -p "$served/DB/ADMIN" "$served/DB/ZOLVEK"
for n in $(seq 1 40); do mkdir -p "$served/DB/USER$n"; done
password=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')

ORBIKA_BENCH_FTP_PASSWORD=$password /usr/bin/python3 "$root/bench/ftp_server.py" "$served" >"$scratch/port" 2>"$scratch/server.log" &
pids+=($!)
for _ in $(seq 1 100); do [[ -s $scratch/port ]] && break; sleep 0.1; done
port=$(head -1 "$scratch/port")
[[ -n $port ]] || { echo "the FTP server did not start:" >&2; cat "$scratch/server.log" >&2; exit 1; }

config_for() { # CONNECTIONS
    local config=$scratch/orbika-$1.ini
    cat >"$config" <<INI
[server]
ftpHost = 127.0.0.1
ftpPort = $port
ftpUser = bench
ftpPassword = $password
dbRoot = /DB/
ftpTls = off
${1:+ftpConnections = $1}
[scrambler]
key = $key
INI
    echo "$config"
}
printf 'machine 127.0.0.1 login bench password %s\n' "$password" >"$scratch/netrc"
chmod 600 "$scratch/netrc"

"$root/bench/generate_reports.sh" 1000 "$scratch/small.orb"
"$cli" convert --key "$key" "$scratch/small.orb" "$scratch/small.eod"
fill() {
    cp "$scratch/small.eod" "$served/DB/ZOLVEK/ZOLVEK_20250101_000000.EOD"
    for n in $(seq 1 40); do cp "$scratch/small.eod" "$served/DB/USER$n/USER${n}_20250101_000000.EOD"; done
}
fill

start_proxy() { # RTT_MS -> sets proxy_port
    local file=$scratch/proxy-$1.port
    ORBIKA_PROXY_TRACE=${PROXY_TRACE:-} ORBIKA_PROXY_TRACE_PORT=$port \
        /usr/bin/python3 "$root/bench/delay_proxy.py" "$(awk -v r="$1" 'BEGIN { print r / 2 }')" "$file" \
        2>"$scratch/proxy-$1.trace" &
    pids+=($!)
    for _ in $(seq 1 100); do [[ -s $file ]] && break; sleep 0.05; done
    proxy_port=$(head -1 "$file")
}

if [[ -n $trace_rtt ]]; then
    PROXY_TRACE=1 start_proxy "$trace_rtt"
    ORBIKA_BENCH_PROXY=127.0.0.1:$proxy_port "$bench" consolidate "$(config_for "${TRACE_CONNECTIONS-1}")" 1
    ORBIKA_BENCH_PROXY=127.0.0.1:$proxy_port "$bench" wipe "$(config_for "${TRACE_CONNECTIONS-1}")" 1
    sleep "$(awk -v r="$trace_rtt" 'BEGIN { print r / 1000 + 0.2 }')"
    cat "$scratch/proxy-$trace_rtt.trace"
    echo
    echo "== round trips per folder: commands on the control connection that waited for their reply"
    /usr/bin/python3 - "$scratch/proxy-$trace_rtt.trace" <<'PY'
import re, sys
folder, counts, order = None, {}, []
for line in open(sys.argv[1]):
    m = re.match(r"\s*[\d.]+ ms #\d+ > (\S+)(?: (.*))?", line)
    if not m:
        continue
    command, argument = m.group(1), m.group(2) or ""
    # A folder starts with its CWD, or with its STAT where the server lists folders that way.
    if command in ("CWD", "STAT") and "/DB/" in argument and argument.rstrip("/").count("/") == 2:
        folder = argument.rstrip("/").rsplit("/", 1)[-1]
        if folder not in counts:
            order.append(folder)
        counts[folder] = counts.get(folder, [])
    if folder:
        counts[folder].append(command)
for name in order[:3] + order[-1:]:
    print(f"  {name:8} {len(counts[name]):3} commands: {' '.join(counts[name])}")
PY
    exit 0
fi

for rtt in $rtts; do
    if [[ $rtt == loopback ]]; then
        # Straight to the server, no proxy at all.
        proxied=(env)
        curl_proxy=()
    else
        start_proxy "$rtt"
        proxied=(env "ORBIKA_BENCH_PROXY=127.0.0.1:$proxy_port")
        curl_proxy=(--proxy "127.0.0.1:$proxy_port" --proxytunnel)
    fi
    # curl, as many transfers at once as the program's default: every folder's listing, then every newest file.
    lists=() files=()
    for folder in ZOLVEK $(seq -f 'USER%g' 1 40); do
        lists+=("ftp://127.0.0.1:$port/DB/$folder/")
        files+=("ftp://127.0.0.1:$port/DB/$folder/${folder}_20250101_000000.EOD" -o "$scratch/curl-$folder.EOD")
    done
    cat >"$scratch/curl.sh" <<SH
#!/usr/bin/env bash
set -e
curl -sS --no-progress-meter -Z --parallel-max 8 --netrc-file "$scratch/netrc" ${curl_proxy[*]} -l ${lists[*]} >/dev/null
curl -sS --no-progress-meter -Z --parallel-max 8 --netrc-file "$scratch/netrc" ${curl_proxy[*]} ${files[*]}
SH
    chmod +x "$scratch/curl.sh"
    if [[ $rtt == loopback ]]; then
        echo "== loopback, no proxy, $rounds rounds"
    else
        echo "== round trip $rtt ms (through bench/delay_proxy.py), $rounds rounds"
    fi
    : >"$scratch/times-$rtt"
    for ((round = 0; round < rounds; round++)); do
        commands=(curl)
        for c in $connections; do commands+=("consolidate-$c" "wipe-$c"); done
        if ((round % 2)); then commands=($(printf '%s\n' "${commands[@]}" | tac)); fi
        for command in "${commands[@]}"; do
            case $command in
            curl)
                start=$(date +%s%N)
                "$scratch/curl.sh"
                echo "curl-parallel-8 $((($(date +%s%N) - start) / 1000000))" >>"$scratch/times-$rtt"
                ;;
            consolidate-*)
                "${proxied[@]}" "$bench" consolidate "$(config_for "${command#*-}")" 1 \
                    | sed -n "s/.*median \([0-9]*\) ms.*/consolidation-${command#*-} \1/p" >>"$scratch/times-$rtt"
                ;;
            wipe-*)
                "${proxied[@]}" "$bench" wipe "$(config_for "${command#*-}")" 1 \
                    | sed -n "s/.*median \([0-9]*\) ms.*/wipe-${command#*-} \1/p" >>"$scratch/times-$rtt"
                fill
                ;;
            esac
        done
    done
    fill
    /usr/bin/python3 - "$scratch/times-$rtt" "$rtt" <<'PY'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    name, ms = line.split()
    times.setdefault(name, []).append(float(ms))
rtt = float(sys.argv[2]) if sys.argv[2] != "loopback" else -1.0
for name in sorted(times):
    values = times[name]
    print(f"  {name:<22} min {min(values):7.0f}  median {statistics.median(values):7.0f}  max {max(values):7.0f} ms"
          f"  ({len(values)} runs)")
curl = statistics.median(times["curl-parallel-8"])
for name in sorted(times):
    if name.startswith("consolidation-"):
        ratio = statistics.median(times[name]) / curl
        print(f"  ratio {name} / curl-parallel-8: {ratio:.2f}", end="")
        if rtt == 50:
            print(f"   target <= 0.50: {'met' if ratio <= 0.5 else 'MISSED'}", end="")
        print()
targets = {50: [("consolidation", 2000), ("wipe", 2000)], 150: [("consolidation", 5000)]}
for prefix, limit in targets.get(int(rtt), []):
    for name in sorted(times):
        if name.startswith(prefix + "-"):
            median = statistics.median(times[name])
            print(f"  {name} at {rtt:.0f} ms: median {median:.0f} ms, target <= {limit}: "
                  f"{'met' if median <= limit else 'MISSED'}")
PY
    echo
done
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
