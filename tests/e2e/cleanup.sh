# Ends this suite's Wine sessions, one a prefix, and its X server, and nothing else.
source "$(dirname "$0")/lib.sh"
trap - EXIT
for kind in win32 win64; do
  [ -d "$E2E_DIR/$kind" ] && WINEPREFIX=$E2E_DIR/$kind wineserver -k 2>/dev/null || true
done
if [ -f "$E2E_DIR/xvfb.pid" ]; then
  kill "$(cat "$E2E_DIR/xvfb.pid")" 2>/dev/null || true
  rm -f "$E2E_DIR/xvfb.pid"
fi
pass "stopped"
