#!/usr/bin/env bash
# Installs what is needed, builds Orbika and starts it.
#
# Usage: scripts/run.sh [program arguments]   (environment: BUILD_DIR, default <repo>/build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" orbika orbika-cli

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "Built $build/src/orbika, but there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Run this command from a desktop session, or try it on a virtual screen: xvfb-run -a $build/src/orbika" >&2
    exit 1
fi
exec "$build/src/orbika" "$@"
