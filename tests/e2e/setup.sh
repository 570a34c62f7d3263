# Makes the Wine prefix of E2E_PREFIX's kind, with the simulated driver running, on the
# suite's X server.
source "$(dirname "$0")/lib.sh"
trap - EXIT
[ -n "${DISPLAY:-}" ] || fail "no X server: the display test starts it"

# Wine's servers outlive this script: they must not hold on to its output.
"$E2E_SOURCE/tools/wine-prefix.sh" "$WINEPREFIX" "$DRIVER" --unmanaged >>"$WINE_LOG" 2>&1
wineserver -p >>"$WINE_LOG" 2>&1
rm -f "$WINEPREFIX/drive_c/shockmgr/answer"
wine cmd /c exit >>"$WINE_LOG" 2>&1
for _ in $(seq 50); do
  grep -q '^start' "$REQUESTS" 2>/dev/null && break
  sleep 0.1
done
grep -q '^start' "$REQUESTS" || fail "the simulated driver did not start"
# A 32-bit program, as the exe is, sees 64-bit Windows only through WoW64's variable.
seen=$(wine cmd /c echo %PROCESSOR_ARCHITECTURE% %PROCESSOR_ARCHITEW6432% | tr -d '\r')
case $E2E_PREFIX in
  win32) expected="x86 %PROCESSOR_ARCHITEW6432%" ;;
  win64) expected="x86 AMD64" ;;
esac
[ "$seen" = "$expected" ] || fail "a 32-bit program here sees '$seen', not '$expected'"
pass "prefix $WINEPREFIX ($WINEARCH), driver running"
