#!/usr/bin/env bash
# Runs every test: the host build (with valgrind's memcheck over a simulated hour), the same
# tests under ASan and UBSan, the fuzz targets for a bounded time, the native Linux program,
# and the real tiltkeys.exe: its make-up, and end to end under Wine. Installs what they need
# on first use. The linux and win32 tests also build and check the release artefacts.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/deps.sh

clang-format --dry-run --Werror $(git ls-files '*.cpp' '*.h')

for preset in host host-asan fuzz linux; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

cmake --preset win32 >/dev/null
cmake --build --preset win32
ctest --preset win32
