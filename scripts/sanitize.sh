#!/usr/bin/env bash
# Builds Orbika and every test with AddressSanitizer and UndefinedBehaviorSanitizer, in a tree of its own, and runs
# the whole test suite there. A memory fault or undefined behaviour stops the test that meets it, with the
# sanitizer's report in the test's output.
#
# Usage: scripts/sanitize.sh [ctest arguments]   (environment: ASAN_BUILD_DIR, default <repo>/build-asan)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$root/build-asan}
sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

"$root/scripts/install-deps.sh" --test
# Debug keeps Q_ASSERT on. -O0 with line tables only (all a sanitizer report needs) compiles in about 60 % of the
# time -O1 -g1 takes, and the suite, which mostly waits on its servers, runs about as fast.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
    -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DORBIKA_BUILD_TESTS=ON \
    -DORBIKA_WARNINGS_AS_ERRORS=ON >/dev/null

# Also in force while building: test discovery runs every test binary.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ninja -C "$build"

# The widget tests draw offscreen; they need no display. Qt wants a private runtime folder.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
