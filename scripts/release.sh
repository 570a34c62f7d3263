#!/usr/bin/env bash
# Builds both release artefacts from the one version in CMakeLists.txt: the Debian package of
# the native program (build/release/tiltkeys_VERSION_ARCH.deb) and the Windows zip
# (build/release/tiltkeys-VERSION-win32.zip).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
out=$PWD/build/release
mkdir -p "$out"
for preset_kind in linux:deb win32:zip; do
  preset=${preset_kind%:*} kind=${preset_kind#*:}
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  cpack --config "build/$preset/CPackConfig.cmake" -B "$out/$preset" >/dev/null
  mv "$out/$preset"/*."$kind" "$out"/
done
ls -1 "$out"/*.deb "$out"/*.zip
