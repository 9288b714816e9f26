#!/usr/bin/env bash
# Installs what is needed, checks the formatting (scripts/check-format.sh), builds Orbika with its tests and its
# benchmarks (a compiler warning fails the build; the benchmarks are built, not run, so that a change that breaks one
# shows) and runs every test; then the robustness checks: the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/sanitize.sh), and a short run of every fuzzer (scripts/fuzz.sh).
#
# Usage: scripts/test.sh [ctest arguments]
# Environment: BUILD_DIR (default <repo>/build); SANITIZE (1 or 0) and FUZZ_SECONDS (per fuzzer, 0 for none) choose
# the robustness checks, by default both (20 s per fuzzer) without ctest arguments and neither with them, so that
# `scripts/test.sh -R Estimate` stays quick.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh" --test
"$root/scripts/check-format.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIKA_BUILD_TESTS=ON -DORBIKA_BUILD_BENCHMARKS=ON \
    -DORBIKA_WARNINGS_AS_ERRORS=ON >/dev/null
ninja -C "$build"

# The widget tests draw offscreen; they need no display. Qt wants a private runtime folder.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
(cd "$build" && ctest --output-on-failure --timeout 300 -j "$(nproc)" "$@")

if ((${#} == 0)); then
    sanitize=${SANITIZE:-1} fuzz_seconds=${FUZZ_SECONDS:-20}
else
    sanitize=${SANITIZE:-0} fuzz_seconds=${FUZZ_SECONDS:-0}
fi
if [[ $sanitize == 1 ]]; then
    "$root/scripts/sanitize.sh" "$@"
fi
if ((fuzz_seconds > 0)); then
    "$root/scripts/fuzz.sh" "$fuzz_seconds"
fi
