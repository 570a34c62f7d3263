#!/usr/bin/env bash
# Instructions per tick on the host, from valgrind's callgrind, the same whatever the machine is
# doing: for each tick_bench row given, callgrind counts the whole of the bench's loop in three
# runs of different lengths, and the cost of one tick is what grows with the ticks (the set-up
# of each run, the same in each, drops out). With REV, the revision REV, built apart from
# `git archive`, beside this tree.
#
#   bench/instructions.sh [REV] [ROW...]     (default rows: BM_Tick/h:0/v:0 BM_Tick/h:1/v:1)
set -euo pipefail
cd "$(dirname "$0")/.."
rev=""
if [ $# -gt 0 ] && git rev-parse --verify -q "$1^{commit}" >/dev/null; then
  rev=$1
  shift
fi
rows=("$@")
[ ${#rows[@]} -gt 0 ] || rows=(BM_Tick/h:0/v:0 BM_Tick/h:1/v:1)
bash scripts/deps.sh

out=$PWD/build/instructions
mkdir -p "$out"
benches=("$PWD/build/host/bench/tick_bench")
if [ -n "$rev" ]; then
  rm -rf "$out/base" && mkdir -p "$out/base"
  git archive "$rev" | tar -x -C "$out/base"
  benches=("$out/base/build/host/bench/tick_bench" "${benches[@]}")
fi
for bench in "${benches[@]}"; do
  tree=${bench%/build/host/bench/tick_bench}
  (cd "$tree" && cmake --preset host >/dev/null && cmake --build --preset host --target tick_bench) >/dev/null
done

python3 - "$out" "${#benches[@]}" "${benches[@]}" "${rows[@]}" <<'PY'
import itertools, re, subprocess, sys
out, count = sys.argv[1], int(sys.argv[2])
benches, rows = sys.argv[3:3 + count], sys.argv[3 + count:]

# How often the functions whose names match `pattern` were called, from callgrind's own data
# (names are given once in full, "(N) name", then by their number alone).
def calls_of(data, pattern):
    names, total, counting = {}, 0, False
    for line in open(data):
        if line.startswith("cfn="):
            m = re.match(r"cfn=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
            if m.group(2) is not None:
                names[m.group(1)] = m.group(2)
            counting = re.search(pattern, names.get(m.group(1), "")) is not None
        elif line.startswith("fn="):
            m = re.match(r"fn=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
            if m.group(2) is not None:
                names[m.group(1)] = m.group(2)
            counting = False
        elif line.startswith("calls=") and counting:
            total += int(line.split("=")[1].split()[0])
            counting = False
    return total

# One run: the loop's runs (calls of Ticks), its ticks (calls of the sensor's Read) and the
# instructions of Ticks, inclusive (a function can be listed more than once, by its file's full
# and relative names: the largest entry is the whole of it).
def run(bench, row, seconds):
    data = f"{out}/callgrind.out"
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={data}", bench,
                    f"--benchmark_filter=^{re.escape(row)}$", f"--benchmark_min_time={seconds}"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    listing = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", data],
                             check=True, capture_output=True, text=True).stdout.splitlines()
    instructions = max(int(line.split()[0].replace(",", "")) for line in listing
                       if re.search(r"tick_bench\.cpp:\(anonymous namespace\)::Ticks\(", line))
    runs = calls_of(data, r"^\(anonymous namespace\)::Ticks\(")
    ticks = calls_of(data, r"^NotebookTilt::Read\(Tilt&\)")
    return runs, ticks, instructions

print("| row | before | after | after / before |" if count == 2 else "| row | instructions |")
print("|---|---|---|---|" if count == 2 else "|---|---|")
for row in rows:
    per_tick = []
    for bench in benches:
        samples = [run(bench, row, seconds) for seconds in ("0.01", "0.1", "0.3")]
        # runs × set-up + ticks × tick = instructions, for each pair of runs.
        estimates = [(k1 * i2 - k2 * i1) / (k1 * n2 - k2 * n1)
                     for (k1, n1, i1), (k2, n2, i2) in itertools.combinations(samples, 2)]
        per_tick.append(sorted(estimates)[1])
    cells = " | ".join(f"{value:.1f}" for value in per_tick)
    ratio = f" | {per_tick[1] / per_tick[0]:.3f}" if count == 2 else ""
    print(f"| `{row}` | {cells}{ratio} |")
PY
