# The release zip, as a user downloads it: built by CPack, it holds the exe that the other
# tests ran, byte for byte, and the README, and nothing else.
source "$(dirname "$0")/lib.sh"
trap - EXIT
: "${E2E_VERSION:?}"

out=$E2E_DIR/zip
rm -rf "$out"
mkdir -p "$out"
cpack -G ZIP --config "$E2E_BUILD/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 5 "$out/cpack.log")"
zip=$out/tiltkeys-$E2E_VERSION-win32.zip
[ -f "$zip" ] || fail "no $(basename "$zip"): $(ls "$out")"
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listed" = "README.txt tiltkeys.exe " ] || fail "contents: $listed"
unzip -q "$zip" -d "$out/unpacked"
cmp -s "$out/unpacked/tiltkeys.exe" "$EXE" || fail "the exe in the zip is not the tested one"
grep -q "tiltkeys $E2E_VERSION" "$out/unpacked/README.txt" && grep -q "Quit" "$out/unpacked/README.txt" &&
  grep -q "accelerometer driver" "$out/unpacked/README.txt" || fail "README.txt: $(cat "$out/unpacked/README.txt")"
pass "$(basename "$zip"): the tested tiltkeys.exe and README.txt"
