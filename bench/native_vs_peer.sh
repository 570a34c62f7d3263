#!/usr/bin/env bash
# The native tiltkeys beside its floor (floor_linux.c: the tick's unavoidable work, with no
# window) and the Python peer (peer_tiltkeys.py), all tilted and sending keys through XTest,
# each as the first client of its own fresh X server, each reading its sensor 20 times a second
# (tiltkeys at --rate 20): CPU time per reading (from schedstat, in ns, over every thread),
# memory (RSS, PSS and private memory, from smaps_rollup) and system calls per reading
# (strace), with the ratios.
#
#   bench/native_vs_peer.sh [SECONDS]     (default 20, at least 20)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
[ "$seconds" -ge 20 ] || seconds=20
out=build/linux/bench
mkdir -p "$out"
cc -O2 -Wall -Wextra -Werror -o "$out/floor_linux" bench/floor_linux.c -lX11 -lXtst -pthread

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
echo '(500,500)' >"$root/calibrate"
echo '(530,470)' >"$root/position" # Up and Right held: each tick a release and a press of each
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest

# One program on a fresh X server: "cpu_ns rss_kB pss_kB private_kB dirty_kB syscalls", per tick.
measure() {
  xvfb-run -a -s "-screen 0 1280x1024x24" bash bench/measure_one.sh "$seconds" "$out" "$@"
}

read -r floor_cpu floor_rss floor_pss floor_uss floor_dirty floor_calls floor_wakeups < <(measure "$out/floor_linux")
# At the floor's and the peer's rate: a reading every 50 ms.
read -r native_cpu native_rss native_pss native_uss native_dirty native_calls native_wakeups < <(measure build/linux/app/tiltkeys --rate 20)
# Debian's own Python, which has the python3-evdev and python3-xlib packages.
read -r peer_cpu peer_rss peer_pss peer_uss peer_dirty peer_calls peer_wakeups < <(measure /usr/bin/python3 bench/peer_tiltkeys.py)

echo "Tilted, $seconds s each, keys through XTest, 20 readings a second each (tiltkeys --rate 20);"
echo "each program the first client of a fresh X server."
echo
echo "| program | CPU µs per reading | syscalls per reading | wakeups per s | RSS kB | PSS kB | private kB | private dirty kB |"
echo "|---|---|---|---|---|---|---|---|"
row() { awk -v n="$1" -v c="$2" -v s="$3" -v w="$4" -v r="$5" -v p="$6" -v u="$7" -v d="$8" \
  'BEGIN { printf "| %s | %.1f | %.1f | %.1f | %d | %d | %d | %d |\n", n, c / 1000, s, w, r, p, u, d }'; }
row "floor (C, no window, XTest)" "$floor_cpu" "$floor_calls" "$floor_wakeups" "$floor_rss" "$floor_pss" "$floor_uss" "$floor_dirty"
row "tiltkeys (native, GTK, XTest)" "$native_cpu" "$native_calls" "$native_wakeups" "$native_rss" "$native_pss" "$native_uss" "$native_dirty"
row "peer_tiltkeys.py (Python, XTest)" "$peer_cpu" "$peer_calls" "$peer_wakeups" "$peer_rss" "$peer_pss" "$peer_uss" "$peer_dirty"
awk -v a="$native_cpu" -v f="$floor_cpu" -v p="$peer_cpu" -v ap="$native_pss" -v pp="$peer_pss" \
  -v au="$native_uss" -v pu="$peer_uss" 'BEGIN {
  printf "\n| ratio | value | target |\n|---|---|---|\n"
  printf "| CPU per reading, tiltkeys / floor | %.2f | at most 1.5 |\n", a / f
  printf "| CPU per reading, tiltkeys / peer | %.2f | at most 0.33 |\n", a / p
  printf "| PSS, tiltkeys / peer | %.2f | at most 1 |\n", ap / pp
  printf "| private memory, tiltkeys / peer | %.2f | |\n", au / pu
}'
