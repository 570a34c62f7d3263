# The window: caption, place, size, the label and the button, resizing, and a screenshot.
source "$(dirname "$0")/lib.sh"

tilt 0 0
start_tiltkeys
sleep 0.5

info=$(wctl info "$TITLE")
echo "$info"
grep -qx "window 930 144 208 109" <<<"$info" || fail "window not at 930,144 with outer size 208x109"
grep -qE "^child Static 16 8 [0-9]+ [0-9]+ Please tilt your thinkpad!$" <<<"$info" ||
  fail "label missing or misplaced"
grep -qx "child Button 32 32 113 33 Quit" <<<"$info" || fail "button missing or misplaced"
pass "caption, position, size, label and button"

import -window root -crop 208x109+930+144 "$E2E_DIR/tiltkeys.png"
pass "screenshot in $E2E_DIR/tiltkeys.png"

wctl resize "$TITLE" 420 260
sleep 0.3
resized=$(wctl info "$TITLE")
grep -qx "window 930 144 420 260" <<<"$resized" || fail "resize did not take: $resized"
[ "$(grep '^child' <<<"$resized")" = "$(grep '^child' <<<"$info")" ] ||
  fail "resizing moved a control: $resized"
pass "resizing moves neither control"

# A click notification is only a button's: one that names the label (STN_CLICKED has the same
# code) or another program's window changes nothing, while the button's own ends the program.
wctl command "$TITLE" label
wctl command "$TITLE" foreign
sleep 0.3
kill -0 "$TILTKEYS_PID" 2>/dev/null || fail "a click notification from the label or another window ended the program"
wctl wait "$TITLE" 0 || fail "the window went after a stray click notification"
before=$(requests ioctl | wc -l)
sleep 0.3
[ "$(requests ioctl | wc -l)" -gt "$before" ] || fail "no ticks after a stray click notification"
pass "a click notification naming the label or another program's window does nothing"
wctl command "$TITLE" button
expect_exit_0 "the button's click notification"
pass "the button's click notification quits"
