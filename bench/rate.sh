#!/usr/bin/env bash
# The native program at its --rate, each reading steered as it comes, beside the floor at the
# same rate (bench/floor_linux.c HZ: a timerfd, a pread of hdaps, the decision and the XTest
# events; and with its read on a thread of its own), and beside the same program at --pulse,
# whose ticks are the 50 ms timer's: CPU a second, wakeups a second (the context switches of
# all threads) and PSS, tilted and at rest, each the first client of a fresh X server, keys
# through XTest (bench/measure_one.sh).
#
#   bench/rate.sh [SECONDS] [HZ]     (default 20 s each, 50 Hz, the default rate)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
rate=${2:-50}
bash scripts/deps.sh
out=$PWD/build/rate-bench
mkdir -p "$out"
(cmake --preset linux >/dev/null && cmake --build --preset linux --target tiltkeys) >/dev/null
cc -O2 -Wall -Wextra -Werror -o "$out/floor_linux" bench/floor_linux.c -lX11 -lXtst -pthread

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
echo '(500,500)' >"$root/calibrate"
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest XDG_RUNTIME_DIR=$root
measure() { xvfb-run -a -s "-screen 0 1280x1024x24" bash bench/measure_one.sh "$seconds" "$out" "$@"; }
# measure_one.sh gives CPU in ns a 50 ms tick: twenty of them a second.
row() { awk -v n="$1" -v c="$2" -v w="$3" -v p="$4" -v f="$5" \
  'BEGIN { printf "| %s | %.2f | %.2f | %.1f | %d |\n", n, c * 20 / 1e6, c / f, w, p }'; }

echo "## At --rate $rate, $(nproc) cores, $(date -u +%F), $seconds s each"
for pose in tilted "at rest"; do
  if [ "$pose" = tilted ]; then echo '(530,470)' >"$root/position"; else echo '(500,500)' >"$root/position"; fi
  read -r f_cpu _ f_pss _ _ _ f_wake < <(measure "$out/floor_linux" "$rate")
  read -r r_cpu _ r_pss _ _ _ r_wake < <(measure "$out/floor_linux" reader "$rate")
  read -r t_cpu _ t_pss _ _ _ t_wake < <(measure build/linux/app/tiltkeys --rate "$rate")
  read -r p_cpu _ p_pss _ _ _ p_wake < <(measure build/linux/app/tiltkeys --rate "$rate" --pulse)
  echo
  echo "$pose:"
  echo
  echo "| program | CPU ms a second | / floor | wakeups a second | PSS kB |"
  echo "|---|---|---|---|---|"
  row "floor at $rate Hz (C, no window)" "$f_cpu" "$f_wake" "$f_pss" "$f_cpu"
  row "floor, reading on a thread" "$r_cpu" "$r_wake" "$r_pss" "$f_cpu"
  row "tiltkeys --rate $rate, each reading steered" "$t_cpu" "$t_wake" "$t_pss" "$f_cpu"
  row "tiltkeys --rate $rate --pulse, 50 ms ticks" "$p_cpu" "$p_wake" "$p_pss" "$f_cpu"
done
