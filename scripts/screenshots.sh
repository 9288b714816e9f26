#!/usr/bin/env bash
# Writes a PNG of every window of Orbika, in Italian and in English, into OUTDIR at 100 % scale and into OUTDIR/200
# at 200 % (QT_SCALE_FACTOR=2: the same windows with twice the pixels each way), to check the layout by eye.
# Builds orbika-screenshot first; needs no display.
#
# Usage: scripts/screenshots.sh OUTDIR   (environment: BUILD_DIR, default <repo>/build)
set -euo pipefail

if (($# != 1)); then
    echo "usage: scripts/screenshots.sh OUTDIR" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=$1

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIKA_BUILD_TOOLS=ON >/dev/null
ninja -C "$build" orbika-screenshot
shot=$build/tools/orbika-screenshot
report=$root/tests/data/WorkedCase.txt

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=$scratch
# A screen wide enough for the main window with a menu open, at both scales.
cat >"$scratch/screen.json" <<'EOF'
{ "screens": [ { "name": "shots", "x": 0, "y": 0, "width": 2800, "height": 1800,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
EOF
export QT_QPA_PLATFORM=offscreen:configfile=$scratch/screen.json

count=0
# shoot NAME OPTIONS...: one window, in $lang at $scale, into $dir/NAME-$lang.png
shoot() {
    local name=$1
    shift
    QT_SCALE_FACTOR=$scale "$shot" "$dir/$name-$lang.png" --lang "$lang" "$@"
    count=$((count + 1))
}

for scale in 1 2; do
    dir=$out
    ((scale == 1)) || dir=$out/200
    mkdir -p "$dir"
    for lang in it en; do
        shoot splash --window splash
        shoot main-guest --role guest --report "$report"
        shoot main-user --role user --entries 12 --report "$report"
        shoot main-user-list-menu --role user --entries 12 --report "$report" --menu list
        shoot main-admin --role admin --entries 12 --report "$report"
        shoot main-admin-run-menu --role admin --entries 12 --report "$report" --menu run
        shoot main-admin-list-menu --role admin --entries 12 --report "$report" --menu list
        shoot settings-1-likelihood-ratios --window settings --tab 0
        shoot settings-2-proxy --window settings --tab 1
        shoot settings-3-admin --window settings --tab 2
        shoot petct-prompt --window petct
        shoot import --window import --report "$report"
        shoot transfer --window transfer
        shoot calculation-log --window log --report "$report"
        shoot terms --window terms
    done
done
echo "Wrote $count screenshots: $out (100 %) and $out/200 (200 %)."
