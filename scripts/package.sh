#!/usr/bin/env bash
# Installs what is needed, builds a Release tree in build-package/ and makes the Debian package
# orbika_VERSION_ARCH.deb there: orbika and orbika-cli in /usr/bin, the desktop entry, the file types of *.eod and
# *.orb and the icons under /usr/share, with dependencies on the Debian libraries they link.
#
# Usage: scripts/package.sh   (environment: BUILD_DIR, default <repo>/build-package)
# Then:  sudo apt-get install ./build-package/orbika_*.deb
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-package}

"$root/scripts/install-deps.sh" --package
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DORBIKA_BUILD_TESTS=OFF >/dev/null
ninja -C "$build"
rm -f "$build"/orbika_*.deb
(cd "$build" && cpack -G DEB >/dev/null)

deb=$(ls "$build"/orbika_*.deb)
echo "Made $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
