#!/usr/bin/env bash
# What --tray costs the native program at rest, beside the program without it and the floor
# (bench/floor_linux.c): CPU per tick, system calls per tick, wakeups per second and PSS
# (bench/measure_one.sh), keys through XTest, with Xfce's panel hosting the icon on a session bus
# of its own, in ROUNDS rounds taken in turn on one X server; and the shared libraries that each
# maps, which are to be the same.
#
#   bench/tray.sh [SECONDS] [ROUNDS]     (default 20 s each, 3 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
rounds=${2:-3}
if [ -z "${TRAY_BENCH_INNER:-}" ]; then
  bash scripts/deps.sh
  out=$PWD/build/tray-bench
  mkdir -p "$out"
  (cmake --preset linux >/dev/null && cmake --build --preset linux --target tiltkeys) >/dev/null
  cc -O2 -Wall -Wextra -Werror -o "$out/floor_linux" bench/floor_linux.c -lX11 -lXtst -pthread
  TRAY_BENCH_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$seconds" "$rounds"
fi

out=$PWD/build/tray-bench
root=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$root"' EXIT
echo '(500,500)' >"$root/calibrate"
echo '(500,500)' >"$root/position"
mkdir -m 700 "$root/run"
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest XDG_RUNTIME_DIR=$root/run
export XDG_CONFIG_HOME=$root/config
fail() { echo "bench/tray.sh: $*" >&2; exit 1; }
. tests/linux/panel.sh
start_panel "$out"

measure() { bash bench/measure_one.sh "$seconds" "$out" "$@"; }
# The shared libraries that a run maps, by name, one a line.
libraries() {
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | xargs -n 1 basename | sort -u
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

echo "## --tray at rest, $(nproc) cores, $(date -u +%F), $seconds s each"
echo
echo "| round | program | CPU µs per tick | syscalls per tick | wakeups per s | PSS kB |"
echo "|---|---|---|---|---|---|"
for round in $(seq "$rounds"); do
  read -r f_cpu _ f_pss _ _ f_calls f_wake < <(measure "$out/floor_linux")
  read -r b_cpu _ b_pss _ _ b_calls b_wake < <(measure build/linux/app/tiltkeys)
  read -r t_cpu _ t_pss _ _ t_calls t_wake < <(measure build/linux/app/tiltkeys --tray)
  for row in "floor $f_cpu $f_calls $f_wake $f_pss" "without $b_cpu $b_calls $b_wake $b_pss" \
    "--tray $t_cpu $t_calls $t_wake $t_pss"; do
    read -r name cpu calls wake pss <<<"$row"
    awk -v r="$round" -v n="$name" -v c="$cpu" -v s="$calls" -v w="$wake" -v p="$pss" \
      'BEGIN { printf "| %d | %s | %.1f | %.1f | %.1f | %d |\n", r, n, c / 1000, s, w, p }'
  done
  awk -v b="$b_cpu" -v t="$t_cpu" -v f="$f_cpu" -v bp="$b_pss" -v tp="$t_pss" -v bw="$b_wake" \
    -v tw="$t_wake" 'BEGIN {
    printf "| %s | with / without: CPU %.2f, wakeups %.2f, PSS %.3f (%+d kB); without / floor %.2f | | | | |\n",
      "", t / b, tw / bw, tp / bp, tp - bp, b / f }'
done
echo
libraries build/linux/app/tiltkeys >"$out/without.libs"
libraries build/linux/app/tiltkeys --tray >"$out/tray.libs"
if diff "$out/without.libs" "$out/tray.libs" >"$out/libs.diff"; then
  echo "Shared libraries mapped: the same $(wc -l <"$out/tray.libs") with and without --tray."
else
  echo "Shared libraries mapped differ:"
  sed 's/^/    /' "$out/libs.diff"
fi
