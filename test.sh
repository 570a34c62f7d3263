#!/usr/bin/env bash
# Runs every test: the host build, the same tests under ASan and UBSan, and the real
# tiltkeys.exe end to end under Wine. Installs what they need on first use.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/deps.sh

clang-format --dry-run --Werror $(git ls-files '*.cpp' '*.h')

for preset in host host-asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

cmake --preset win32 >/dev/null
cmake --build --preset win32
ctest --preset e2e
