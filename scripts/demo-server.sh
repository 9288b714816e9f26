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
# As Orbika reads it: a whole number from 1 to 65535, leading zeros allowed. The value is not echoed: a line that
# lost its break may hold the password after the port.
if [[ ! $port =~ ^\+?0*([0-9]{1,5})$ ]] || ((10#${BASH_REMATCH[1]} < 1 || 10#${BASH_REMATCH[1]} > 65535)); then
    echo "demo-server.sh: ftpPort in $config is not a valid port (a whole number from 1 to 65535)." >&2
    echo "The demo server does not start; set ftpPort to a free port and start this script again." >&2
    exit 1
fi
port=$((10#${BASH_REMATCH[1]}))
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

# The password goes through the environment, not the command line, where any user could read it.
export ORBIKA_DEMO_FTP_PASSWORD=$password
exec /usr/bin/python3 - "$port" "$user" "$served" "$config" <<'PY'
import errno, logging, os, socket, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

port, user, folder, config = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
password = os.environ.pop("ORBIKA_DEMO_FTP_PASSWORD")


def free_port_near(taken):
    for candidate in list(range(taken + 1, min(taken + 50, 65535) + 1)) + [0]:
        probe = socket.socket()
        try:
            probe.bind(("127.0.0.1", candidate))
            return probe.getsockname()[1]
        except OSError:
            continue
        finally:
            probe.close()
    return None


# The socket is bound here, before the server, so that a port in use stops the script with a clear message:
# left running, the demo installation would send Orbika's logins and uploads to whatever holds the port.
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1) # a restart need not wait out TIME_WAIT
try:
    listener.bind(("127.0.0.1", port))
    listener.listen(5)
except OSError as error:
    if error.errno == errno.EADDRINUSE:
        reason = "is already in use by another program (a demo server still running?);\n" \
                 "ss -ltnp 'sport = :%d' shows which" % port
    elif error.errno == errno.EACCES:
        reason = "is reserved for the system (ports below 1024 need root)"
    else:
        reason = "cannot be opened (%s)" % error.strerror
    suggestion = free_port_near(port)
    print("demo-server.sh: port %d on 127.0.0.1 %s." % (port, reason), file=sys.stderr)
    print("The demo server does not start: Orbika would send its logins and uploads to that program.", file=sys.stderr)
    print("To use another port, set ftpPort in %s to a free one%s,\n"
          "then start this script again; Orbika reads the port from the same file."
          % (config, " (%d is free now)" % suggestion if suggestion else ""), file=sys.stderr)
    sys.exit(1)

print("Demo FTP server on 127.0.0.1:%d for user %s, serving %s (Ctrl+C stops it)." % (port, user, folder), flush=True)
logging.basicConfig(level=logging.INFO, format="%(asctime)s %(message)s")
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, folder, perm="elradfmw")
FTPHandler.authorizer = authorizer
# pyftpdlib 1.5.7 drops a passive data connection that arrived before its command when its loop polls that channel
# meanwhile, which the several sessions of a consolidation or a wipe make frequent; keep it until its command comes.
DTPHandler.readable = lambda self: self.receive if self._initialized else False
server = FTPServer(listener, FTPHandler)
server.serve_forever()
PY
