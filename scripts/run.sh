#!/usr/bin/env bash
# Installs what is needed, builds Orbika and starts it. On the first run, when there is no installation
# configuration yet, it makes a demo one beside the program (see README.md, "Start it").
#
# Usage: scripts/run.sh [program arguments]   (environment: BUILD_DIR, default <repo>/build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" orbika orbika-cli

programs=$build/src
if [[ ! -e $programs/orbika.ini && ! -e /etc/orbika/orbika.ini ]]; then
    echo "No installation configuration yet: making a demo one in $programs."
    "$programs/orbika-cli" make-demo-config "$programs" >/dev/null
    echo "Demo passwords (Admin, Zolvek, User1 to User40), readable by you only:"
    echo "    $programs/demo-passwords.txt"
fi

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "Built $programs/orbika, but there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Run this command from a desktop session, or try it on a virtual screen: xvfb-run -a $programs/orbika" >&2
    exit 1
fi
exec "$programs/orbika" "$@"
