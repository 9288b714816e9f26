# Sourced by the benchmarks that compare a command-line tool with `base64 -d`: builds orbika-cli in the Release tree
# and makes, once, a database of $REPORTS reports in its two forms and a base64 file as long as the scrambled one.
#
#   environment: BUILD_DIR (default <repo>/build-bench, a Release tree), REPORTS (default 300000), RUNS (default 10)
#   sets: root build reports runs key cli data orb eod b64 eod_size b64_size, and the function report_ratio
# The generated files stay in BUILD_DIR/bench-data and are made again only when missing.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
reports=${REPORTS:-300000}
runs=${RUNS:-10}
key=k3x9q1m7v0b5t2wz

command -v hyperfine >/dev/null || { echo "hyperfine is needed: scripts/install-deps.sh --bench" >&2; exit 2; }
if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBIKA_BUILD_TESTS=OFF \
        -DORBIKA_BUILD_BENCHMARKS=ON >/dev/null
fi
ninja -C "$build" orbika-cli >/dev/null
cli=$build/src/orbika-cli
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ $build_type == Release ]] || echo "warning: $build is a '$build_type' build; the figures say little" >&2

data=$build/bench-data
mkdir -p "$data"
orb=$data/reports-$reports.orb
eod=$data/reports-$reports.eod
b64=$data/reports-$reports.b64

if [[ ! -s $orb ]]; then
    "$root/bench/generate_reports.sh" "$reports" "$orb"
    rm -f "$eod" "$b64"
fi
if [[ ! -s $eod ]]; then
    "$cli" convert --key "$key" "$orb" "$eod"
    rm -f "$b64"
fi
eod_size=$(stat -c %s "$eod")
if [[ ! -s $b64 ]]; then
    # Random bytes whose base64 text, without padding, is as long as the .eod file (to within 3 bytes).
    head -c $((eod_size / 4 * 3)) /dev/urandom | base64 -w0 >"$b64.tmp"
    mv "$b64.tmp" "$b64"
fi
b64_size=$(stat -c %s "$b64")

# report_ratio JSON LABEL TARGET: the ratio of the first hyperfine result to the second, against the target.
report_ratio() {
    /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
label, target = sys.argv[2], float(sys.argv[3])
cli, b64 = results[0], results[1]
ratio = cli["mean"] / b64["mean"]
print(f"{label} {cli['mean'] * 1000:.1f} ms +- {cli['stddev'] * 1000:.1f}, "
      f"base64 -d {b64['mean'] * 1000:.1f} ms +- {b64['stddev'] * 1000:.1f}")
print(f"ratio {label} / base64 -d: {ratio:.3f}   target <= {target:.1f}: {'met' if ratio <= target else 'MISSED'}")
PY
}
