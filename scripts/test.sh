#!/usr/bin/env bash
# Installs what is needed, builds Orbika with its tests and runs every test.
#
# Usage: scripts/test.sh [ctest arguments]   (environment: BUILD_DIR, default <repo>/build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIKA_BUILD_TESTS=ON >/dev/null
ninja -C "$build"

# The widget tests draw offscreen; they need no display. Qt wants a private runtime folder.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
cd "$build"
ctest --output-on-failure --timeout 300 -j "$(nproc)" "$@"
