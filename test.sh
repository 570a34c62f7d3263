#!/usr/bin/env bash
# Runs every test: the host build, the same tests under ASan and UBSan, and the Windows cross build.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/deps.sh

for preset in host host-asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

cmake --preset win32 >/dev/null
cmake --build --preset win32
