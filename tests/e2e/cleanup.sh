# Ends this suite's Wine session and X server, and nothing else.
source "$(dirname "$0")/lib.sh"
trap - EXIT
wineserver -k 2>/dev/null || true
if [ -f "$E2E_DIR/xvfb.pid" ]; then
  kill "$(cat "$E2E_DIR/xvfb.pid")" 2>/dev/null || true
  rm -f "$E2E_DIR/xvfb.pid"
fi
pass "stopped"
