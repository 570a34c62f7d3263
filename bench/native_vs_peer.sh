#!/usr/bin/env bash
# The native tiltkeys beside the Python peer (peer_tiltkeys.py), in one run on one private X
# server, both tilted and sending keys through XTest: CPU time per 1000 ticks and resident
# memory, and their ratios.
#
#   bench/native_vs_peer.sh [SECONDS]     (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
if [ -z "${TILTKEYS_BENCH_X:-}" ]; then
  TILTKEYS_BENCH_X=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
echo '(500,500)' >"$root/calibrate"
echo '(530,470)' >"$root/position"
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest

# CPU ms per 1000 ticks (20 ticks a second) and RSS kB of a program over `seconds`.
measure() {
  "$@" >/dev/null 2>&1 &
  local pid=$! hz
  hz=$(getconf CLK_TCK)
  sleep 1
  local cpu0 cpu1
  cpu0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  sleep "$seconds"
  cpu1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  local rss
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v c=$((cpu1 - cpu0)) -v hz="$hz" -v s="$seconds" -v rss="$rss" \
    'BEGIN { printf "%.1f %d\n", c * 1000 / hz / (s * 20) * 1000, rss }'
}

read -r native_cpu native_rss < <(measure build/linux/app/tiltkeys)
# Debian's own Python, which has the python3-evdev and python3-xlib packages.
read -r peer_cpu peer_rss < <(measure /usr/bin/python3 bench/peer_tiltkeys.py)
echo "| program | CPU ms per 1000 ticks | RSS kB |"
echo "|---|---|---|"
echo "| tiltkeys (native, GTK, XTest) | $native_cpu | $native_rss |"
echo "| peer_tiltkeys.py (Python, XTest) | $peer_cpu | $peer_rss |"
awk -v a="$native_cpu" -v b="$peer_cpu" -v c="$native_rss" -v d="$peer_rss" \
  'BEGIN { printf "| ratio native / peer | %.2f | %.2f |\n", (b > 0 ? a / b : 0), c / d }'
