#!/usr/bin/env bash
# What a profile switch costs the native program, beside what a reading costs it in the same
# run: tiltkeys with two profiles, tilted, steering keys through XTest at --rate 20 on a fresh
# X server with openbox, over SECONDS at rest (the same window in front) and then SECONDS with
# the focus moved between the two games' windows every 100 ms. The switch's CPU is what the
# second phase costs more, divided by the switches; the reading's, the first phase's CPU
# divided by its readings. The floor: the same focus moves beside tiltkeys without profiles,
# which they cost too (its window's events, the loop's wakeups). Prints all three and ratios.
#
#   bench/profile_switch.sh [SECONDS]     (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
bash scripts/deps.sh >/dev/null
cmake --preset linux >/dev/null
cmake --build --preset linux --target tiltkeys xclass >/dev/null
if [ -z "${PROFILE_SWITCH_INNER:-}" ]; then
  PROFILE_SWITCH_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$seconds"
fi
root=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$root"' EXIT
printf '(500,500)\n' >"$root/calibrate"
printf '(530,470)\n' >"$root/position"  # Up and Right
mkdir -m 700 "$root/run" "$root/config" "$root/config/tiltkeys"
printf -- '[alpha]\nfor = class:Alpha\n--keys wasd\n[beta]\nfor = class:Beta\n--keys d,a,s,w\n' \
  >"$root/config/tiltkeys/tiltkeys.conf"
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest XDG_RUNTIME_DIR=$root/run \
  XDG_CONFIG_HOME=$root/config
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
tools=build/linux/tools/linux
for game in Alpha Beta; do
  "$tools/xclass" "$game" "$game" "$game" >/dev/null &
  pids+=($!)
done
alpha=$(xdotool search --sync --onlyvisible --name '^Alpha$' | head -n 1)
beta=$(xdotool search --sync --onlyvisible --name '^Beta$' | head -n 1)
xdotool windowactivate --sync "$alpha"
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
now() { date +%s%N; }

# CPU (ns) of tiltkeys with these arguments over SECONDS at rest, then over SECONDS with the
# focus moved every 100 ms; and the switches made.
measure() {
  build/linux/app/tiltkeys --rate 20 "$@" >/dev/null 2>&1 &
  local pid=$!
  pids+=($pid)
  xdotool search --sync --onlyvisible --name '^Please tilt your Thinkpad.$' >/dev/null
  xdotool windowactivate --sync "$alpha"
  sleep 2
  local c0 t0 c1 t1 c2 t2 c3 t3 end
  c0=$(cpu "$pid") t0=$(now)
  sleep "$seconds"
  c1=$(cpu "$pid") t1=$(now)
  switches=0
  end=$(($(now) + seconds * 1000000000))
  c2=$(cpu "$pid") t2=$(now)
  while [ "$(now)" -lt "$end" ]; do
    xdotool windowactivate "$beta" windowactivate "$alpha"
    switches=$((switches + 2))
    sleep 0.1
  done
  c3=$(cpu "$pid") t3=$(now)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $((c1 - c0)) $((t1 - t0)) $((c3 - c2)) $((t3 - t2)) "$switches"
}
: >"$root/empty.conf"
read -r rest restt busy busyt n < <(measure)
read -r frest frestt fbusy fbusyt fn < <(measure --config "$root/empty.conf")
awk -v rest="$rest" -v restt="$restt" -v busy="$busy" -v busyt="$busyt" -v n="$n" \
  -v frest="$frest" -v frestt="$frestt" -v fbusy="$fbusy" -v fbusyt="$fbusyt" -v fn="$fn" 'BEGIN {
  reading = rest / (restt / 50e6)               # ns of CPU a reading, at 20 a second
  focus = (busy - rest * busyt / restt) / n     # a focus move, with profiles: a switch
  floor = (fbusy - frest * fbusyt / frestt) / fn  # a focus move, without profiles
  printf "a reading: %.0f ns of CPU\n", reading
  printf "a focus move without profiles: %.0f ns; with them (a switch): %.0f ns\n", floor, focus
  printf "the switch beyond the floor: %.0f ns, %.2f readings; a switch / a reading: %.2f\n",
    focus - floor, (focus - floor) / reading, focus / reading }'
