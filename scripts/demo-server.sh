#!/usr/bin/env bash
# Starts a real FTP server on this machine for the demo installation, so every server function of Orbika
# (upload, download, consolidation, wipe) can be tried without the project's server. It listens on 127.0.0.1
# only, with the port, user, password and database folder of the demo orbika.ini, and serves a folder that
# holds one folder per account (ADMIN, ZOLVEK, USER1 to USER40). Stop it with Ctrl+C; the files stay.
#
# Usage: scripts/demo-server.sh [ORBIKA_INI]
#   ORBIKA_INI  default <build>/src/orbika.ini, made with the demo accounts when missing
#   environment: BUILD_DIR (default <repo>/build), DEMO_FTP_ROOT (default <build>/demo-ftp)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
config=${1:-$build/src/orbika.ini}
served=${DEMO_FTP_ROOT:-$build/demo-ftp}

"$root/scripts/install-deps.sh"
if [[ ! -e $config ]]; then
    if [[ $# -gt 0 ]]; then
        echo "demo-server.sh: $config does not exist" >&2
        exit 1
    fi
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    ninja -C "$build" orbika-cli >/dev/null
    echo "No installation configuration yet: making a demo one in $build/src."
    "$build/src/orbika-cli" make-demo-config "$build/src" >/dev/null
    echo "Demo passwords (Admin, Zolvek, User1 to User40), readable by you only: $build/src/demo-passwords.txt"
fi

# The value of one key of the [server] section; a value wholly in double quotes loses its quotes.
server_value() {
    awk -v key="$1" '
        /^[ \t]*\[/ { section = $0; gsub(/[ \t\[\]]/, "", section); next }
        section == "server" && /^[ \t]*[^#;]/ {
            line = $0; split(line, parts, "="); name = parts[1]; gsub(/[ \t]/, "", name)
            if (name != key) next
            value = substr(line, index(line, "=") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
            if (value ~ /^".*"$/) value = substr(value, 2, length(value) - 2)
            print value; exit
        }' "$config"
}

host=$(server_value ftpHost)
port=$(server_value ftpPort)
user=$(server_value ftpUser)
password=$(server_value ftpPassword)
db_root=$(server_value dbRoot)
port=${port:-21}
if [[ $host != 127.0.0.1 && $host != localhost ]]; then
    echo "demo-server.sh: $config points at $host; the demo server runs on 127.0.0.1 only" >&2
    exit 1
fi
if [[ -z $user || -z $db_root ]]; then
    echo "demo-server.sh: $config gives no ftpUser or dbRoot" >&2
    exit 1
fi

folders=(ADMIN ZOLVEK)
for n in $(seq 1 40); do folders+=("USER$n"); done
for folder in "${folders[@]}"; do
    mkdir -p "$served/${db_root#/}/$folder"
done

echo "Demo FTP server on 127.0.0.1:$port for user $user, serving $served (Ctrl+C stops it)."
# The password goes through the environment, not the command line, where any user could read it.
export ORBIKA_DEMO_FTP_PASSWORD=$password
exec /usr/bin/python3 - "$port" "$user" "$served" <<'PY'
import logging, os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

port, user, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3]
password = os.environ.pop("ORBIKA_DEMO_FTP_PASSWORD")
logging.basicConfig(level=logging.INFO, format="%(asctime)s %(message)s")
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, folder, perm="elradfmw")
FTPHandler.authorizer = authorizer
server = FTPServer(("127.0.0.1", port), FTPHandler)
server.serve_forever()
PY
