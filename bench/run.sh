#!/usr/bin/env bash
# Every benchmark, in one run: the tick on the host's stand-ins against its floor, the real
# tiltkeys.exe under Wine, and the native Linux program beside its floor and a Python peer.
#
#   bench/run.sh [SECONDS]     seconds per phase under Wine (default 10); the native program
#                              is measured over the same, but at least 20 s
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

cmake --preset host >/dev/null
cmake --build --preset host --target tick_bench
cmake --preset win32 >/dev/null
cmake --build --preset win32
cmake --preset linux >/dev/null
cmake --build --preset linux --target tiltkeys

echo "## Machine"
echo "$(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(date -u +%F)"
echo
echo "## One tick on the host (Google Benchmark)"
json=build/host/bench/tick_bench.json
build/host/bench/tick_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json
python3 bench/ratios.py "$json"
echo
echo "## tiltkeys.exe under Wine"
bench/wine_rhythm.sh "${1:-10}"
echo
echo "## The native Linux program beside its floor and a Python peer"
bench/native_vs_peer.sh "${1:-20}"
