# The exe in the notification area (--tray): its icon in Wine's tray window (a screenshot), its
# window hidden, its menu on a right click, Pause and Quit chosen with the mouse; then
# --autostart on and off, read back with Wine's reg query.
source "$(dirname "$0")/lib.sh"

# "X Y": the middle of the first icon in Wine's tray window, on the screen.
tray_icon() {
  wctl info "Wine System Tray" 2>/dev/null | awk '
    /^client/ { x = $2; y = $3 }
    /^child __winex11_tray_icon/ && !found { print x + $3 + int($5 / 2), y + $4 + int($6 / 2); found = 1 }'
}
# Opens the icon's menu and clicks its item `label`, whose check is `check` (checked or
# unchecked). Another process cannot read a Wine menu's items: they are found by their place
# (the menu's order) and the check by its pixels (dark ones beside the item's label).
items=("Pause" "Level here" "Show window" "Quit")
choose() {
  local label=$1 check=$2 popup index=0 height dark
  # shellcheck disable=SC2046 # X and Y
  xdotool mousemove $(tray_icon) click 3
  popup=$(wctl popup 10) || fail "no menu on a right click on the icon"
  read -r left top width total <<<"$popup"
  while [ "${items[$index]}" != "$label" ]; do index=$((index + 1)); done
  height=$(((total - 6) / ${#items[@]}))
  sleep 0.3  # drawn
  import -window root "$E2E_DIR/menu.png"
  dark=$(convert "$E2E_DIR/menu.png" -crop "14x$height+$((left + 3))+$((top + 3 + index * height))" \
    -fx 'r < 0.3 ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:)
  { [ "$check" = checked ] && [ "$dark" -gt 3 ]; } || { [ "$check" = unchecked ] && [ "$dark" -eq 0 ]; } ||
    fail "the menu's $label is not $check: $dark dark pixels beside it (menu.png)"
  xdotool mousemove $((left + width / 2)) $((top + 3 + index * height + height / 2)) click 1
}
lines() { wc -l <"$KEYS"; }

start_keylog
tilt 30 0  # Left
launch_tiltkeys --tray
wctl wait "Wine System Tray" 30 || fail "no Wine System Tray window"
for _ in $(seq 50); do [ -n "$(tray_icon)" ] && break; sleep 0.1; done
[ -n "$(tray_icon)" ] || fail "no icon in Wine's tray"
import -window root "$E2E_DIR/tray-$E2E_PREFIX.png"
expect_ticks "steering from the tray" "d25 u26 u28"
[ -z "$(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null)" ] ||
  fail "the window is shown at the start with --tray"
pass "the icon in Wine's tray (tray-$E2E_PREFIX.png), the window hidden"

choose Pause unchecked
wctl focus "$KEYLOG_TITLE"
sleep 0.5
before=$(lines)
sleep 1
[ "$(lines)" -eq "$before" ] || fail "keys sent while paused: $(tail -n 3 "$KEYS")"
choose Pause checked
wctl focus "$KEYLOG_TITLE"
expect_ticks "resumed from the menu, where Pause was checked" "d25 u26 u28"
pass "Pause from the icon's menu: nothing sent while paused; checked, and chosen again, it steers"

choose Quit unchecked
expect_exit 0 "Quit from the icon's menu"
[ -z "$(tray_icon)" ] || fail "the icon is still in the tray after Quit"
pass "Quit from the icon's menu ends the program, exit status 0, and the icon goes"

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
box_of() {  # ARGS...: the box that the exe shows, its text on one line; then its exit status 0
  launch_tiltkeys "$@"
  wctl wait tiltkeys 30 || fail "no box for $*"
  wctl info tiltkeys | awk '/^child Static/ { $1 = $2 = $3 = $4 = $5 = $6 = ""; print }' | tr -s ' '
  wctl close tiltkeys
  expect_exit 0 "$*"
}
said=$(box_of --autostart on)
grep -q "tiltkeys starts at each login, in the tray" <<<"$said" || fail "--autostart on said: $said"
value=$(wine reg query "$run_key" /v tiltkeys 2>/dev/null | tr -d '\r' | grep tiltkeys)
exe=$(winepath -w "$EXE")
grep -qF "REG_SZ    \"$exe\" --tray" <<<"$value" || fail "the Run key's value: $value"
said=$(box_of --autostart off)
grep -q "no longer starts at login" <<<"$said" || fail "--autostart off said: $said"
wine reg query "$run_key" /v tiltkeys >/dev/null 2>&1 && fail "the Run key's value is still there"
said=$(box_of --autostart off)
grep -q "Starting at login was not set" <<<"$said" || fail "--autostart off again said: $said"
pass "--autostart on writes \"$exe\" --tray under Run, off removes it, off again: not set"
