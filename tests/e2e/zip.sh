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
# README.txt is the Windows user's: the Sensor API where there is no driver, every option that
# the exe takes, and none of the native program's or the tests'; CRLF on every line and plain
# ASCII, as Notepad on any Windows shows it.
readme=$out/unpacked/README.txt
grep -q "tiltkeys $E2E_VERSION" "$readme" && grep -q "Quit" "$readme" &&
  grep -q "asks the Sensor" "$readme" || fail "README.txt: $(cat "$readme")"
for option in --keys --dead-zone --hysteresis --pulse --full-tilt --mouse --mouse-speed --scan-codes \
  --stick-floor --curve --horizontal-speed --vertical-speed --axes --rotate --view --start-paused \
  --config --level --pause --resume --toggle --no- --profile --list-profiles --tray --autostart; do
  grep -q -- "$option" "$readme" || fail "README.txt does not tell of $option"
done
for word in Linux uinput SDL RandR Wine Wayland gamepad --rate --sensor; do
  ! grep -qi -- "$word" "$readme" || fail "README.txt tells of $word, which is not the exe's"
done
[ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "README.txt: a line without CRLF"
! LC_ALL=C grep -q '[^ -~'$'\t\r'']' "$readme" || fail "README.txt: a character beyond ASCII"
pass "$(basename "$zip"): the tested tiltkeys.exe and README.txt"
