# Makes the Wine prefix of E2E_PREFIX's kind, with the simulated driver running and the
# simulated Sensor API registered (absent until a test says otherwise), on the suite's X server.
source "$(dirname "$0")/lib.sh"
trap - EXIT
[ -n "${DISPLAY:-}" ] || fail "no X server: the display test starts it"

# A session of this prefix left by an earlier, interrupted run serves the X server before this
# one: end it.
wineserver -k 2>/dev/null || true
mkdir -p "$(dirname "$REQUESTS")"
touch "$REQUESTS"
started_before=$(grep -c '^start' "$REQUESTS" || true)
# Wine's servers outlive this script: they must not hold on to its output.
"$E2E_SOURCE/tools/wine-prefix.sh" "$WINEPREFIX" "$DRIVER" --unmanaged >>"$WINE_LOG" 2>&1
wineserver -p >>"$WINE_LOG" 2>&1
rm -f "$WINEPREFIX/drive_c/shockmgr/answer"

# The simulated Sensor API, for 32-bit programs: on 64-bit Windows that is the registry's 32-bit
# view, which is the whole registry on 32-bit Windows.
mkdir -p "$WINEPREFIX/drive_c/sensorapi"
rm -f "$WINEPREFIX/drive_c/sensorapi/answer" "$SENSOR_CALLS"
cp "$TOOLS/simsensors.dll" "$WINEPREFIX/drive_c/sensorapi/"
server='HKLM\Software\Classes\CLSID\{77A1C827-FCD2-4689-8915-9D613CC5FA3E}\InprocServer32'
wine reg add "$server" /ve /d 'C:\sensorapi\simsensors.dll' /f /reg:32 >>"$WINE_LOG" 2>&1
wine reg add "$server" /v ThreadingModel /d Apartment /f /reg:32 >>"$WINE_LOG" 2>&1
wine cmd /c exit >>"$WINE_LOG" 2>&1
driver_started() { [ "$(grep -c '^start' "$REQUESTS" || true)" -gt "$started_before" ]; }
for _ in $(seq 50); do
  driver_started && break
  sleep 0.1
done
driver_started || fail "the simulated driver did not start"
# A 32-bit program, as the exe is, sees 64-bit Windows only through WoW64's variable.
seen=$(wine cmd /c echo %PROCESSOR_ARCHITECTURE% %PROCESSOR_ARCHITEW6432% | tr -d '\r')
case $E2E_PREFIX in
  win32) expected="x86 %PROCESSOR_ARCHITEW6432%" ;;
  win64) expected="x86 AMD64" ;;
esac
[ "$seen" = "$expected" ] || fail "a 32-bit program here sees '$seen', not '$expected'"
pass "prefix $WINEPREFIX ($WINEARCH), driver running"
