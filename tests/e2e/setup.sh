# Starts a private X server and makes the Wine prefix, with the simulated driver running.
source "$(dirname "$0")/lib.sh"
trap - EXIT

mkdir -p "$E2E_DIR"
if [ -f "$E2E_DIR/xvfb.pid" ] && kill -0 "$(cat "$E2E_DIR/xvfb.pid")" 2>/dev/null; then
  kill "$(cat "$E2E_DIR/xvfb.pid")"
fi
"$E2E_SOURCE/tools/start-xvfb.sh" "$E2E_DIR/xvfb.pid" "$E2E_DIR/xvfb.log" >"$E2E_DIR/display" ||
  fail "Xvfb did not start"
export DISPLAY=$(cat "$E2E_DIR/display")

# Wine's servers outlive this script: they must not hold on to its output.
"$E2E_SOURCE/tools/wine-prefix.sh" "$WINEPREFIX" "$TOOLS/shockmgr.sys" --unmanaged >>"$WINE_LOG" 2>&1
wineserver -p >>"$WINE_LOG" 2>&1
rm -f "$WINEPREFIX/drive_c/shockmgr/answer"
wine cmd /c exit >>"$WINE_LOG" 2>&1
for _ in $(seq 50); do
  grep -q '^start' "$REQUESTS" 2>/dev/null && break
  sleep 0.1
done
grep -q '^start' "$REQUESTS" || fail "the simulated driver did not start"
pass "X server on $DISPLAY, prefix $WINEPREFIX, driver running"
