#!/usr/bin/env bash
# Unpacks Debian's proftpd (proftpd-core, and proftpd-mod-crypto for mod_tls) into a cache folder, once, for the
# tests that run it as a third FTP server beside pyftpdlib and vsftpd. It is unpacked rather than installed: as
# packages proftpd and vsftpd conflict, and an installed proftpd would also start a system service. The libraries
# it needs come with scripts/install-deps.sh --test, which calls this script.
#
# Usage: scripts/unpack-proftpd.sh
# Environment: ORBIKA_PROFTPD_DIR, the folder to unpack into (default ${XDG_CACHE_HOME:-$HOME/.cache}/orbika/proftpd);
# the tests look in the same place.
set -euo pipefail

dir=${ORBIKA_PROFTPD_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/orbika/proftpd}
if [[ -x $dir/usr/sbin/proftpd && -f $dir/usr/lib/proftpd/mod_tls.so ]]; then
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
apt_options=(-qq)
if ((EUID == 0)); then
    # apt's own download user cannot write into a private temporary folder.
    apt_options+=(-o APT::Sandbox::User=root)
fi
download() { (cd "$work" && apt-get "${apt_options[@]}" download proftpd-core proftpd-mod-crypto); }
if ! download; then
    if ((EUID != 0)); then
        echo "unpack-proftpd.sh: apt-get download failed; run apt-get update and try again" >&2
        exit 1
    fi
    apt-get update -qq
    download
fi

echo "Unpacking proftpd into $dir"
mkdir -p "$(dirname "$dir")"
rm -rf "$dir.new"
mkdir "$dir.new"
for package in "$work"/*.deb; do
    dpkg -x "$package" "$dir.new"
done
if missing=$(ldd "$dir.new/usr/sbin/proftpd" "$dir.new/usr/lib/proftpd/mod_tls.so" | grep 'not found'); then
    echo "unpack-proftpd.sh: proftpd lacks libraries (scripts/install-deps.sh --test installs them):" >&2
    echo "$missing" >&2
    exit 1
fi
rm -rf "$dir"
mv "$dir.new" "$dir"
