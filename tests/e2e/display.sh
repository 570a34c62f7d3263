# Starts the suite's private X server, which every prefix's scenarios share.
source "$(dirname "$0")/lib.sh"
trap - EXIT

mkdir -p "$E2E_DIR"
if [ -f "$E2E_DIR/xvfb.pid" ] && kill -0 "$(cat "$E2E_DIR/xvfb.pid")" 2>/dev/null; then
  kill "$(cat "$E2E_DIR/xvfb.pid")"
fi
"$E2E_SOURCE/tools/start-xvfb.sh" "$E2E_DIR/xvfb.pid" "$E2E_DIR/xvfb.log" >"$E2E_DIR/display" ||
  fail "Xvfb did not start"
pass "X server on $(cat "$E2E_DIR/display")"
