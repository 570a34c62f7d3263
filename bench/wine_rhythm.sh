#!/usr/bin/env bash
# The real tiltkeys.exe under Wine: the rhythm of its ticks, its CPU per tick against a bare
# Win32 program doing a tick's unavoidable work (bench/floor_win32.c), its start-up against a
# bare Win32 program's, and the exe itself. Uses the end-to-end suite's set-up (a private
# X server and Wine prefix) in build/win32/bench and the simulated driver's request log.
#
#   bench/wine_rhythm.sh [SECONDS]      seconds per phase, at rest and tilted (default 10);
#                                       CPU against the floor over the same, but at least 20 s
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$source_dir/build/win32
seconds=${1:-10}
export E2E_DIR=$build/bench E2E_BUILD=$build E2E_SOURCE=$source_dir

bash "$source_dir/tests/e2e/display.sh" >/dev/null
bash "$source_dir/tests/e2e/setup.sh" >/dev/null
source "$source_dir/tests/e2e/lib.sh"
trap 'cleanup_scenario; bash "$source_dir/tests/e2e/cleanup.sh" >/dev/null' EXIT

for program in baseline floor_win32; do
  i686-w64-mingw32-gcc -O2 -Wall -Wextra -mwindows -I "$source_dir" -o "$E2E_DIR/$program.exe" \
    "$source_dir/bench/$program.c"
done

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

# CPU per tick of the program's Wine process, every thread, from schedstat (ns), over the
# ticks that the driver saw in the same time; and its resident memory.
cpu_seconds=$((seconds > 20 ? seconds : 20))
schedstat_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
# cpu_per_tick TITLE PATTERN [LOG CALL]: ticks are the LOG's lines of CALL (the driver's ioctl).
cpu_per_tick() {
  local title=$1 pattern=$2 log=${3:-$REQUESTS} call=${4:-ioctl} pid mark cpu0 cpu1 ticks
  wctl wait "$title" 30 || fail "$title did not appear"
  start_keylog
  sleep 2
  pid=$(pgrep -f "$pattern" | head -n 1)
  touch "$log"
  mark=$(wc -l <"$log")
  cpu0=$(schedstat_ns "$pid")
  sleep "$cpu_seconds"
  cpu1=$(schedstat_ns "$pid")
  ticks=$(tail -n +$((mark + 1)) "$log" | awk -v call="$call" '$1 == call' | wc -l)
  echo $(((cpu1 - cpu0) / ticks)) "$(rss_kb "$pid")"
  stop_keylog
}
declare -A cpu rss
for pose in "0 0" "30 -30"; do
  tilt $pose
  start_tiltkeys
  read -r "cpu[ours $pose]" "rss[ours $pose]" < <(cpu_per_tick "$TITLE" 'tiltkeys\.exe')
  stop_tiltkeys
  wine "$E2E_DIR/floor_win32.exe" >>"$WINE_LOG" 2>&1 &
  floor_pid=$!
  read -r "cpu[floor $pose]" "rss[floor $pose]" < <(cpu_per_tick "tick floor" 'floor_win32\.exe')
  wctl close "tick floor"
  wait "$floor_pid" || true
done
# The Sensor API's path: no device, the simulated system accelerometer tilted on both axes
# after its first report, the rest point; ticks are its GetData calls.
tilt --absent
tilt --sensor-api 0 0 -1
sleep 0.2
start_tiltkeys
sleep 0.5
tilt --sensor-api 0.17 0.17 -0.97
read -r sensor_cpu sensor_rss < <(cpu_per_tick "$TITLE" 'tiltkeys\.exe' "$SENSOR_CALLS" GetData)
stop_tiltkeys
tilt --sensor-api absent
tilt 0 0
echo
echo "CPU per tick of the Wine process (schedstat, every thread, over ${cpu_seconds} s a pose, key"
echo "log focused) and resident memory, beside the floor (bench/floor_win32.c):"
echo
echo "| pose | tiltkeys.exe µs/tick | floor µs/tick | ratio | tiltkeys.exe RSS kB | floor RSS kB | RSS ratio |"
echo "|---|---|---|---|---|---|---|"
for pose in "0 0" "30 -30"; do
  awk -v pose="$( [ "$pose" = "0 0" ] && echo "at rest (4 key-ups)" || echo "tilted (2 key-downs)")" \
    -v a="${cpu[ours $pose]}" -v b="${cpu[floor $pose]}" -v ra="${rss[ours $pose]}" \
    -v rb="${rss[floor $pose]}" 'BEGIN {
      printf "| %s | %.1f | %.1f | %.2f | %d | %d | %.2f |\n", pose, a / 1000, b / 1000, a / b, ra, rb,
        ra / rb }'
done
echo
echo "Without the device, through the simulated Sensor API (its in-process server's own file"
echo "reads and log writes included), beside the device's path, both tilted on both axes (2"
echo "key-downs a tick):"
echo
echo "| path | tiltkeys.exe µs/tick | RSS kB | ratio to the device's path |"
echo "|---|---|---|---|"
awk -v d="${cpu[ours 30 -30]}" -v rd="${rss[ours 30 -30]}" -v s="$sensor_cpu" -v rs="$sensor_rss" 'BEGIN {
  printf "| device (\\\\.\\ShockMgr), tilted | %.1f | %d | 1.00 |\n", d / 1000, rd
  printf "| Sensor API, tilted | %.1f | %d | %.2f |\n", s / 1000, rs, s / d }'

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
