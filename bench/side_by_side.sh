# Sourced by the benchmarks that set two commands side by side. hyperfine has no alternating mode, so the runs
# come in rounds of both commands, the order swapped every round: a change of the machine's load falls on both.
#
#   side_by_side NAME TARGET LABEL COMMAND REFERENCE_LABEL REFERENCE_COMMAND
# prints min / median / max of each (ms), the ratio of the medians LABEL / REFERENCE_LABEL and the target, and keeps
# every run's time in $out/NAME.json. Environment: ROUNDS (default 5), RUNS per round and command (default 2),
# WARMUP per round (default 1); the caller sets `out` (a folder for the JSON).
side_by_side() {
    local name=$1 target=$2 label=$3 command=$4 reference_label=$5 reference=$6 round
    local rounds=${ROUNDS:-5} runs=${RUNS:-2} warmup=${WARMUP:-1}
    local scratch
    scratch=$(mktemp -d)
    for ((round = 0; round < rounds; round++)); do
        local pair=(-n "$reference_label" "$reference" -n "$label" "$command")
        if ((round % 2)); then
            pair=(-n "$label" "$command" -n "$reference_label" "$reference")
        fi
        if ! hyperfine -N --style none --warmup "$warmup" --runs "$runs" --export-json "$scratch/$round.json" \
            "${pair[@]}" >/dev/null 2>"$scratch/hyperfine.err"; then
            cat "$scratch/hyperfine.err" >&2
            rm -rf "$scratch"
            return 1
        fi
    done
    /usr/bin/python3 - "$label" "$reference_label" "$target" "$out/$name.json" "$scratch"/[0-9]*.json <<'PY'
import json, statistics, sys
label, reference, target, merged = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
times = {}
for path in sys.argv[5:]:
    for result in json.load(open(path))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
json.dump(times, open(merged, "w"))
def line(name):
    values = [t * 1000 for t in times[name]]
    print(f"  {name:<28} min {min(values):8.1f}  median {statistics.median(values):8.1f}  "
          f"max {max(values):8.1f} ms  ({len(values)} runs)")
    return statistics.median(values)
ratio = line(label) / line(reference)
print(f"  ratio {label} / {reference}: {ratio:.2f} (medians)   target <= {target:.2f}: "
      f"{'met' if ratio <= target else 'MISSED'}")
PY
    rm -rf "$scratch"
}
