# The native tiltkeys end to end on a private X server (run under xvfb-run): its window, a
# screenshot, tilt from a fake hdaps folder turned into XTest key events in a native window
# that has the focus, Quit, and a window manager's close.
#
#   native.sh TILTKEYS TOOLS-DIR OUT-DIR
set -euo pipefail
tiltkeys=$1 tools=$2 out=$3
title="Please tilt your Thinkpad."
root=$(mktemp -d)
keys=$out/xkeys.log
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL [native]: $*" >&2
  exit 1
}
pass() { echo "ok [native]: $*"; }
position() { printf '(%s)\n' "$1" >"$root/position.new" && mv "$root/position.new" "$root/position"; }

printf '(500,500)\n' >"$root/calibrate"
position 500,500
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest

start() {
  "$tiltkeys" &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
}

expect_exit_0() {
  local status=0
  timeout 10 tail --pid="$pid" -f /dev/null || fail "$1: still running"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
  pass "$1: exit status 0"
}

: >"$keys"
"$tools/xkeylog" "$keys" &
pids+=($!)
keylog=$(xdotool search --sync --name "^tiltkeys X key log\$" | head -n 1)

start
geometry=$(xwininfo -id "$window")
grep -q "Absolute upper-left X:  930" <<<"$geometry" || fail "not at x 930: $geometry"
grep -q "Absolute upper-left Y:  144" <<<"$geometry" || fail "not at y 144: $geometry"
grep -q "Width: 208" <<<"$geometry" || fail "not 208 wide: $geometry"
grep -q "Height: 109" <<<"$geometry" || fail "not 109 high: $geometry"
pass "window at 930,144, 208x109"
sleep 0.5
import -window root -crop 208x109+930+144 "$out/tiltkeys-linux.png"
pass "screenshot in $out/tiltkeys-linux.png"

xdotool windowfocus --sync "$keylog"
position 530,470  # x +30: vertical, Up; y -30: horizontal, Right
sleep 1
presses=$(sort "$keys" | uniq -c | tr '\n' ';')
grep -qE "^ +[0-9]{2} press Right$" <<<"$(sort "$keys" | uniq -c)" || fail "Right not held: $presses"
grep -qE "^ +[0-9]{2} press Up$" <<<"$(sort "$keys" | uniq -c)" || fail "Up not held: $presses"
grep -vqE " (Right|Up)$" "$keys" && fail "other keys while tilted: $presses"
pass "tilt holds Right and Up, a press each tick (repeats as X autorepeat sends them)"
: >"$keys"
position 500,500
sleep 1
[ "$(sort "$keys" | tr '\n' ' ')" = "release Right release Up " ] ||
  fail "level should release each held key once: $(tr '\n' ' ' <"$keys")"
pass "level releases both, once"

read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
xdotool mousemove $((x + 32 + 56)) $((y + 32 + 16)) click 1
expect_exit_0 "Quit"

start
"$tools/xclose" "$window"
expect_exit_0 "window manager's close"
