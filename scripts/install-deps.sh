#!/usr/bin/env bash
# Installs what Orbika needs to build, run and test on Debian 12. Safe to run again: it only calls apt-get when
# a package is missing.
#
# Usage: scripts/install-deps.sh [--test] [--bench] [--fuzz] [--package]   (--test adds what the tests need beyond
# the program, and unpacks proftpd for them with scripts/unpack-proftpd.sh; --bench adds what bench/run.sh needs,
# --fuzz what scripts/fuzz.sh needs, --package what scripts/package.sh needs)
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libsodium-dev libcurl4-openssl-dev
    libxcb1-dev qt6-translations-l10n qt6-l10n-tools
    libgtest-dev
    xvfb xauth xdotool x11-apps python3-pyftpdlib tinyproxy vsftpd
    fonts-dejavu-core fonts-liberation2
    desktop-file-utils shared-mime-info
)
unpack_proftpd=0
for option in "$@"; do
    case $option in
    # proftpd's libraries (scripts/unpack-proftpd.sh unpacks proftpd itself), openssl for its test certificates,
    # clang-format for the format check, R with rms, pROC, metafor and epiR, the reference the cohort figures are
    # checked against, poppler-utils, which reads the case summary's PDF back as text and as a picture, and pandas,
    # which reads the tidy export as R does; Google Benchmark, so that the test build compiles the benchmarks too
    --test) packages+=(libmemcached11 libmemcachedutil2 libpcre2-posix3 libhiredis0.14 openssl clang-format
        r-base-core r-cran-rms r-cran-proc r-cran-metafor r-cran-epir poppler-utils python3-pandas libbenchmark-dev)
        unpack_proftpd=1 ;;
    --bench) packages+=(libbenchmark-dev hyperfine curl time) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --package) packages+=(dpkg-dev file) ;;
    *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if ((${#missing[@]} == 0)); then
    if ((unpack_proftpd)); then
        exec "$(dirname "$0")/unpack-proftpd.sh"
    fi
    exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
        echo "install-deps.sh: these packages are missing and there is no sudo to install them: ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
if ((unpack_proftpd)); then
    "$(dirname "$0")/unpack-proftpd.sh"
fi
