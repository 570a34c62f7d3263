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
