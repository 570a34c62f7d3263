#!/usr/bin/env bash
# What the view (--view) costs the native program at rest, beside the program without it and the
# floor (bench/floor_linux.c), each the first client of a fresh X server, keys through XTest, in
# ROUNDS rounds taken in turn: CPU per tick, system calls per tick, wakeups per second and PSS
# (bench/measure_one.sh). At rest the view shows nothing new: a look and a comparison a tick.
#
#   bench/view.sh [SECONDS] [ROUNDS]     (default 20 s each, 3 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
rounds=${2:-3}
bash scripts/deps.sh
out=$PWD/build/view-bench
mkdir -p "$out"
(cmake --preset linux >/dev/null && cmake --build --preset linux --target tiltkeys) >/dev/null
cc -O2 -Wall -Wextra -Werror -o "$out/floor_linux" bench/floor_linux.c -lX11 -lXtst -pthread

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
echo '(500,500)' >"$root/calibrate"
echo '(500,500)' >"$root/position"
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest XDG_RUNTIME_DIR=$root
measure() { xvfb-run -a -s "-screen 0 1280x1024x24" bash bench/measure_one.sh "$seconds" "$out" "$@"; }

echo "## The view at rest, $(nproc) cores, $(date -u +%F), $seconds s each"
echo
echo "| round | program | CPU µs per tick | syscalls per tick | wakeups per s | PSS kB |"
echo "|---|---|---|---|---|---|"
for round in $(seq "$rounds"); do
  read -r f_cpu _ f_pss _ _ f_calls f_wake < <(measure "$out/floor_linux")
  read -r b_cpu _ b_pss _ _ b_calls b_wake < <(measure build/linux/app/tiltkeys)
  read -r v_cpu _ v_pss _ _ v_calls v_wake < <(measure build/linux/app/tiltkeys --view)
  for row in "floor $f_cpu $f_calls $f_wake $f_pss" "without $b_cpu $b_calls $b_wake $b_pss" \
    "--view $v_cpu $v_calls $v_wake $v_pss"; do
    read -r name cpu calls wake pss <<<"$row"
    awk -v r="$round" -v n="$name" -v c="$cpu" -v s="$calls" -v w="$wake" -v p="$pss" \
      'BEGIN { printf "| %d | %s | %.1f | %.1f | %.1f | %d |\n", r, n, c / 1000, s, w, p }'
  done
  awk -v b="$b_cpu" -v v="$v_cpu" -v f="$f_cpu" -v bp="$b_pss" -v vp="$v_pss" 'BEGIN {
    printf "| %s | with / without: CPU %.2f, PSS %.3f; without / floor %.2f | | | | |\n", "", v / b, vp / bp, b / f }'
done
