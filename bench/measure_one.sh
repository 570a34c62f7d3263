#!/usr/bin/env bash
# One program of native_vs_peer.sh, on the X server that xvfb-run gives it. Ticks are counted
# at 20 a second of the time measured; the Python peer, which sleeps 50 ms after its work,
# ticks a little less often, so its cost per tick is if anything understated. Prints
# "cpu_ns_per_tick rss_kB pss_kB private_kB private_dirty_kB syscalls_per_tick
# wakeups_per_second", the wakeups being the context switches of all its threads.
#
#   measure_one.sh SECONDS OUT-DIR PROGRAM [ARGS...]
set -euo pipefail
seconds=$1 out=$2
shift 2
"$@" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
sleep 2
kill -0 "$pid" || { echo "measure_one: $* did not start" >&2; exit 1; }

# CPU of every thread, in ns.
cpu() { cat /proc/"$pid"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
# Context switches of every thread, voluntary or not: each is a wakeup of that thread.
switches() { awk '/ctxt_switches/ { s += $2 } END { printf "%d", s }' /proc/"$pid"/task/*/status; }
now() { date +%s%N; }
cpu0=$(cpu) w0=$(switches) t0=$(now)
sleep "$seconds"
cpu1=$(cpu) w1=$(switches) t1=$(now)
read -r rss pss private dirty < <(awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 }
  /^Private_(Clean|Dirty):/ { u += $2 } /^Private_Dirty:/ { d = $2 } END { print r, p, u, d }' \
  "/proc/$pid/smaps_rollup")

# System calls per tick, over every thread, for 3 s (strace slows the program; only counts).
strace -f -c -o "$out/strace.txt" -p "$pid" 2>/dev/null &
strace_pid=$!
s0=$(now)
sleep 3
kill -INT "$strace_pid"
wait "$strace_pid" 2>/dev/null || true
s1=$(now)
total=$(awk '$NF == "total" { print $4 }' "$out/strace.txt")

awk -v c=$((cpu1 - cpu0)) -v t=$((t1 - t0)) -v r="$rss" -v p="$pss" -v u="$private" -v d="$dirty" \
  -v calls="$total" -v st=$((s1 - s0)) -v w=$((w1 - w0)) 'BEGIN {
  printf "%d %d %d %d %d %.1f %.1f\n", c / (t / 50e6), r, p, u, d, calls / (st / 50e6), w / (t / 1e9) }'
