#!/usr/bin/env bash
# The real tiltkeys.exe under Wine: the rhythm of its ticks, its cost, its start-up against a
# bare Win32 program's, and the exe itself. Uses the end-to-end suite's set-up (a private
# X server and Wine prefix) in build/win32/bench and the simulated driver's request log.
#
#   bench/wine_rhythm.sh [SECONDS]      seconds per phase, at rest and tilted (default 10)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$source_dir/build/win32
seconds=${1:-10}
export E2E_DIR=$build/bench E2E_BUILD=$build E2E_SOURCE=$source_dir

bash "$source_dir/tests/e2e/setup.sh" >/dev/null
source "$source_dir/tests/e2e/lib.sh"
trap 'cleanup_scenario; bash "$source_dir/tests/e2e/cleanup.sh" >/dev/null' EXIT

i686-w64-mingw32-gcc -O2 -mwindows -o "$E2E_DIR/baseline.exe" "$source_dir/bench/baseline.c"

now_us() { date +%s%6N; }

# Microseconds from launch to the first device request after `mark`.
first_request_after() {
  local mark=$1 launched=$2
  for _ in $(seq 100); do
    local first
    first=$(tail -n +$((mark + 1)) "$REQUESTS" | awk '$1 == "ioctl" { print $2; exit }')
    if [ -n "$first" ]; then
      echo $((first - launched))
      return
    fi
    sleep 0.1
  done
  echo "no request" >&2
  exit 1
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Start-up: three runs each, the median.
startup() {
  local program=$1 times=()
  for _ in 1 2 3; do
    touch "$REQUESTS"
    local mark launched pid
    mark=$(wc -l <"$REQUESTS")
    launched=$(now_us)
    wine "$program" >>"$WINE_LOG" 2>&1 &
    pid=$!
    times+=("$(first_request_after "$mark" "$launched")")
    wineserver -k 2>/dev/null || true  # ends the program; the next start boots a fresh session
    wait "$pid" 2>/dev/null || true
    wineserver -p >>"$WINE_LOG" 2>&1
    wine cmd /c exit >>"$WINE_LOG" 2>&1
  done
  printf '%s\n' "${times[@]}" | median
}

ours_startup=$(startup "$EXE")
baseline_startup=$(startup "$E2E_DIR/baseline.exe")

# CPU ticks (user + system) and resident kB of the process.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }

# One phase: tick intervals from the driver's timestamps, ticks from the key log.
phase() {
  local name=$1 pid=$2
  sleep 1
  local mark keys cpu0 t0 cpu1 t1
  mark=$(wc -l <"$REQUESTS")
  keys=$(wc -l <"$KEYS")
  cpu0=$(cpu_ticks "$pid")
  t0=$(now_us)
  sleep "$seconds"
  cpu1=$(cpu_ticks "$pid")
  t1=$(now_us)
  local requests ticks
  requests=$(tail -n +$((mark + 1)) "$REQUESTS" | awk '$1 == "ioctl"' | wc -l)
  ticks=$(tail -n +$((keys + 1)) "$KEYS" | awk 'NR > 1 && $1 - last > 20 { n++ } { last = $1 } END { print n + 1 }')
  tail -n +$((mark + 1)) "$REQUESTS" | awk '$1 == "ioctl" { if (last) print ($2 - last) / 1000; last = $2 }' |
    sort -n | awk -v name="$name" -v requests="$requests" -v ticks="$ticks" \
      -v cpu=$(((cpu1 - cpu0) * 10)) -v wall=$(((t1 - t0) / 1000)) -v rss="$(rss_kb "$pid")" '
      { v[NR] = $1 }
      END {
        printf "| %s | %.1f | %.1f | %.1f | %.1f | %d | %.2f | %.1f | %d |\n", name,
          v[int(NR * 0.5 + 0.5)], v[int(NR * 0.1 + 0.5)], v[int(NR * 0.9 + 0.5)], v[NR],
          requests, requests / ticks, cpu / wall * 1000, rss
      }'
}

tilt 0 0
start_tiltkeys
start_keylog
pid=$(pgrep -f 'tiltkeys\.exe' | head -n 1)
echo "| phase | interval median ms | p10 | p90 | max | requests | requests/tick | CPU ms/s | RSS kB |"
echo "|---|---|---|---|---|---|---|---|---|"
phase "at rest, ${seconds} s" "$pid"
tilt 30 -30
phase "tilted, ${seconds} s" "$pid"
stop_keylog
stop_tiltkeys

echo
echo "| start-up to first request | ms |"
echo "|---|---|"
echo "| tiltkeys.exe | $((ours_startup / 1000)) |"
echo "| bare Win32 window program | $((baseline_startup / 1000)) |"
awk -v a="$ours_startup" -v b="$baseline_startup" 'BEGIN { printf "| ratio | %.2f |\n", a / b }'

echo
echo "| tiltkeys.exe | |"
echo "|---|---|"
echo "| size | $(stat -c %s "$EXE") bytes |"
echo "| imports | $(i686-w64-mingw32-objdump -p "$EXE" | awk '/DLL Name/ { printf "%s ", $3 }')|"
