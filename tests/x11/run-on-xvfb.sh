#!/bin/sh
# Runs a test program on a private X server (xvfb-run). Exit code 77 (skipped) when xvfb-run is not installed.
#
# Under the sanitizers, what the X platform's libraries do on their own is not the program's fault: libxkbcommon-x11
# hands strndup key names without a final NUL, which strict_string_checks takes for an overflow, and libdbus, which
# Qt asks for a session bus that is not there, keeps a buffer at exit.
command -v xvfb-run >/dev/null || { echo "skipped: xvfb-run is not installed"; exit 77; }
if [ -n "${ASAN_OPTIONS:-}" ]; then
    ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/x11-leaks.supp"
    export ASAN_OPTIONS LSAN_OPTIONS
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
