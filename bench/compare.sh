#!/usr/bin/env bash
# A change's cost, side by side in one run: the revision REV (built apart, from git) and this
# tree. The host tick beside its floor, each tick_bench run twice in turn; and the native
# program beside its floor (bench/floor_linux.c, also with its read on a thread of its own, the
# floor of reading beside the loop), tilted and at rest, sending keys through
# XTest, each program the first client of a fresh X server: CPU and system calls per tick,
# wakeups per second (the context switches of all its threads), and PSS.
#
#   bench/compare.sh REV [SECONDS] [HZ]   (default 20 s per native program, at least 20; the
#                                         native programs and the floor at HZ, default 50)
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:?usage: bench/compare.sh REV [SECONDS]}
seconds=${2:-20}
[ "$seconds" -ge 20 ] || seconds=20
rate=${3:-50}
bash scripts/deps.sh

out=$PWD/build/compare
base=$out/base
rm -rf "$base"
mkdir -p "$base"
git archive "$rev" | tar -x -C "$base"
for tree in "$base" "$PWD"; do
  (cd "$tree" && cmake --preset host >/dev/null && cmake --build --preset host --target tick_bench &&
    cmake --preset linux >/dev/null && cmake --build --preset linux --target tiltkeys) >/dev/null
done
cc -O2 -Wall -Wextra -Werror -o "$out/floor_linux" bench/floor_linux.c -lX11 -lXtst -pthread

echo "## $(git rev-parse --short "$rev") (before) and this tree (after), $(nproc) cores, $(date -u +%F)"
echo
echo "### One tick on the host (medians of 5 repetitions, two runs of each in turn)"
for run in 1 2; do
  for side in base this; do
    bench=$PWD/build/host/bench/tick_bench
    [ "$side" = base ] && bench=$base/build/host/bench/tick_bench
    "$bench" --benchmark_filter='BM_Tick/|BM_Floor|BM_PulseTick' --benchmark_repetitions=5 \
      --benchmark_report_aggregates_only=true --benchmark_out="$out/$side-$run.json" \
      --benchmark_out_format=json >/dev/null
  done
done
python3 - "$out" <<'PY'
import json, statistics, sys
out = sys.argv[1]
def medians(side):
    runs = [json.load(open(f"{out}/{side}-{run}.json"))["benchmarks"] for run in (1, 2)]
    times = {}
    for run in runs:
        for b in run:
            if b.get("aggregate_name") == "median":
                times.setdefault(b["run_name"], []).append(b["real_time"])
    return {name: statistics.median(values) for name, values in times.items()}
before, after = medians("base"), medians("this")
names = ["above 20", "-20 to 20", "below -20"]
print("\n| horizontal | vertical | before ns | after ns | after / before | floor ns | after / floor |")
print("|---|---|---|---|---|---|---|")
ratios = []
for v in range(3):
    for h in range(3):
        name = f"BM_Tick/h:{h}/v:{v}"
        events = (2 if h == 1 else 1) + (2 if v == 1 else 1)
        floor = after[f"BM_Floor/events:{events}"]
        ratios.append(after[name] / before[name])
        print(f"| {names[h]} | {names[v]} | {before[name]:.1f} | {after[name]:.1f} | "
              f"{after[name] / before[name]:.2f} | {floor:.1f} | {after[name] / floor:.2f} |")
print(f"\nAfter / before, median of the nine: {statistics.median(ratios):.2f}")
if "BM_PulseTick/pose:0" in after:
    print("\nAfter with --pulse beside before without it, the same events (half tilt: the mean of")
    print("the 2-event and the 4-event tick):\n")
    print("| pose | before ns | after --pulse ns | ratio |")
    print("|---|---|---|---|")
    two, four = before["BM_Tick/h:0/v:0"], before["BM_Tick/h:1/v:1"]
    for pose, name, same in [(0, "full tilt", two), (1, "half of full tilt", (two + four) / 2),
                             (2, "level", four)]:
        pulse = after[f"BM_PulseTick/pose:{pose}"]
        print(f"| {name} | {same:.1f} | {pulse:.1f} | {pulse / same:.2f} |")
PY

echo
echo "### The native program at $rate Hz, keys through XTest ($seconds s each; a tick is 50 ms)"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
echo '(500,500)' >"$root/calibrate"
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest
measure() { xvfb-run -a -s "-screen 0 1280x1024x24" bash bench/measure_one.sh "$seconds" "$out" "$@"; }
row() { awk -v n="$1" -v c="$2" -v s="$3" -v w="$4" -v p="$5" \
  'BEGIN { printf "| %s | %.1f | %.1f | %.1f | %d |\n", n, c / 1000, s, w, p }'; }
for pose in tilted "at rest"; do
  if [ "$pose" = tilted ]; then echo '(530,470)' >"$root/position"; else echo '(500,500)' >"$root/position"; fi
  read -r floor_cpu _ floor_pss _ _ floor_calls floor_wakeups < <(measure "$out/floor_linux" "$rate")
  read -r reader_cpu _ reader_pss _ _ reader_calls reader_wakeups < <(measure "$out/floor_linux" reader "$rate")
  read -r before_cpu _ before_pss _ _ before_calls before_wakeups < <(measure "$base/build/linux/app/tiltkeys" --rate "$rate")
  read -r after_cpu _ after_pss _ _ after_calls after_wakeups < <(measure build/linux/app/tiltkeys --rate "$rate")
  echo
  echo "$pose:"
  echo
  echo "| program | CPU µs per tick | syscalls per tick | wakeups per s (all threads) | PSS kB |"
  echo "|---|---|---|---|---|"
  row "floor (C, no window)" "$floor_cpu" "$floor_calls" "$floor_wakeups" "$floor_pss"
  row "floor, reading on a thread" "$reader_cpu" "$reader_calls" "$reader_wakeups" "$reader_pss"
  row "tiltkeys before" "$before_cpu" "$before_calls" "$before_wakeups" "$before_pss"
  row "tiltkeys after" "$after_cpu" "$after_calls" "$after_wakeups" "$after_pss"
  awk -v b="$before_cpu" -v a="$after_cpu" -v f="$floor_cpu" -v r="$reader_cpu" \
    -v bp="$before_pss" -v ap="$after_pss" \
    -v bs="$before_calls" -v as="$after_calls" -v bw="$before_wakeups" -v aw="$after_wakeups" 'BEGIN {
    printf "\n| ratio | value |\n|---|---|\n"
    printf "| CPU per tick, after / before | %.2f |\n", a / b
    printf "| CPU per tick, after / floor (before / floor) | %.2f (%.2f) |\n", a / f, b / f
    printf "| CPU per tick, floor reading on a thread / floor | %.2f |\n", r / f
    printf "| CPU per tick, after - before (floor reading on a thread - floor), µs | %+.1f (%+.1f) |\n", (a - b) / 1000, (r - f) / 1000
    printf "| syscalls per tick, after / before | %.2f |\n", as / bs
    printf "| wakeups per s, after - before | %+.1f |\n", aw - bw
    printf "| PSS, after / before | %.3f |\n", ap / bp
  }'
done
