# Tuned for a game from the command line: other keys, scan codes, proportional steering, and a
# bad option or --help in a message box before any window or device.
source "$(dirname "$0")/lib.sh"

# The key events of the last second as "d41/1e0" lines: direction and virtual key, then the
# scan code and the extended-key bit from lParam, one event a line.
events() {
  sleep 0.4
  local from
  from=$(wc -l <"$KEYS")
  sleep 1
  tail -n +$((from + 1)) "$KEYS" | awk '{
    extended = index("13579bdf", substr($4, 2, 1)) > 0
    print substr($2, 1, 1) $3 "/" substr($4, 3, 2) extended
  }'
}

# --keys wasd: A for Left, D for Right, W for Up, S for Down; no scan codes without asking.
tilt 30 30
start_tiltkeys --keys wasd
start_keylog
expect_ticks "--keys wasd, tilt 30 30" "d41 d57"
tilt -30 -30
expect_ticks "--keys wasd, tilt -30 -30" "d44 d53"
tilt 0 0
expect_ticks "--keys wasd, level" "u41 u44 u57 u53"
stop_keylog
stop_tiltkeys

# --rotate: on a screen turned a quarter (90: its picture's top at the machine's left edge),
# the left edge down is the picture's far edge down, Up; turned the other way (270), Down.
for rotation in "90 u25 u27 d26" "270 u25 u27 d28"; do
  read -r degrees ticks <<<"$rotation"
  tilt 30 0
  start_tiltkeys --rotate "$degrees"
  start_keylog
  expect_ticks "--rotate $degrees, left edge down" "$ticks"
  stop_keylog
  stop_tiltkeys
done
tilt 0 0

# --scan-codes: each arrow's scan code, with the extended bit, down and up.
tilt 30 30
start_tiltkeys --scan-codes
start_keylog
seen=$(events | sort -u | tr '\n' ' ')
[ "$seen" = "d25/4b1 d26/481 " ] || fail "--scan-codes, tilt 30 30: $seen"
tilt -30 -30
seen=$(events | sort -u | tr '\n' ' ')
[ "$seen" = "d27/4d1 d28/501 " ] || fail "--scan-codes, tilt -30 -30: $seen"
tilt 0 0
seen=$(events | sort -u | tr '\n' ' ')
[ "$seen" = "u25/4b1 u26/481 u27/4d1 u28/501 " ] || fail "--scan-codes, level: $seen"
pass "--scan-codes: 0x4B, 0x4D, 0x48 and 0x50, each with the extended bit"
stop_keylog
stop_tiltkeys

# --pulse at half of the full tilt (40 of 80 counts): Left down on about half the ticks, up
# on the others; the vertical axis, level, releases every tick.
tilt 40 0
start_tiltkeys --pulse
start_keylog
seen=$(events)
downs=$(grep -c "^d25/" <<<"$seen" || true)
ticks=$(grep -c "^u26/" <<<"$seen" || true)
lefts=$(grep -c "^u25/" <<<"$seen" || true)
((ticks >= 15 && downs * 100 >= ticks * 35 && downs * 100 <= ticks * 65)) ||
  fail "--pulse at half tilt: Left down on $downs of $ticks ticks"
((downs + lefts >= ticks - 1 && downs + lefts <= ticks + 1)) ||
  fail "--pulse at half tilt: $downs downs and $lefts ups of Left in $ticks ticks"
pass "--pulse at half tilt: Left down on $downs of $ticks ticks, released on the others"
stop_keylog
stop_tiltkeys

# A bad option: a box that names it with the usage, no window, no device, exit status 2.
launch_tiltkeys --keys ijkl
wctl wait tiltkeys 30 || fail "no box titled tiltkeys for a bad option"
box=$(wctl info tiltkeys)
grep -q -- "--keys takes arrows, wasd or four key names" <<<"$box" &&
  grep -q "usage: tiltkeys" <<<"$box" || fail "the box does not name the option: $box"
wctl wait "$TITLE" 0 && fail "the main window appeared"
wctl close tiltkeys
expect_exit 2 "a bad option"
[ "$(requests create | wc -l)" -eq 0 ] || fail "a bad option opened the device"
pass "a bad option: a box naming it and the usage, no window, no device, exit status 2"

launch_tiltkeys --help
wctl wait tiltkeys 30 || fail "no box titled tiltkeys for --help"
box=$(wctl info tiltkeys)
grep -q -- "--pulse" <<<"$box" && grep -q -- "--scan-codes" <<<"$box" ||
  fail "--help does not show the usage: $box"
# The box, OK button and all, on a 1024-line screen: X's view of its frame.
read -r top height < <(xdotool search --name '^tiltkeys$' getwindowgeometry --shell | head -n 5 |
  awk -F= '$1 == "Y" { y = $2 } $1 == "HEIGHT" { h = $2 } END { print y, h }')
screen=$(xdpyinfo | awk '/dimensions:/ { split($2, size, "x"); print size[2] }')
[ "$top" -ge 0 ] && [ $((top + height)) -le "$screen" ] ||
  fail "--help: the box, $height high at $top, does not fit the screen's $screen"
wctl wait "$TITLE" 0 && fail "the main window appeared"
wctl close tiltkeys
expect_exit 0 "--help"
[ "$(requests create | wc -l)" -eq 0 ] || fail "--help opened the device"
pass "--help: the usage in a box that fits the screen ($height of $screen high), no window, exit status 0"
