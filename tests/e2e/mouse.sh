# --mouse: tilt moves the X pointer through SendInput's relative moves, the way of the tilt at
# the speed of the tilt past the dead zone, with no key event at all; level, it stays still.
# With a floor and a curve, the speed just past the dead zone and half way.
source "$(dirname "$0")/lib.sh"

pointer() { xdotool getmouselocation | awk '{ sub("x:", "", $1); sub("y:", "", $2); print $1, $2 }'; }

# The X pointer at 1000 180, in the window, and Wine's cursor with it.
cursor_at_start() {
  xdotool mousemove --sync 1000 180
  for _ in $(seq 50); do
    [ "$(wctl cursor)" = "1000 180" ] && return
    sleep 0.1
  done
  fail "Wine's cursor is at $(wctl cursor), not 1000 180"
}

tilt 0 0
start_tiltkeys --mouse
start_keylog
# Wine learns where the X pointer is from its own windows' motion events: into the window
# first, at 1000 180, so that the moves start from there.
cursor_at_start
sleep 1
[ "$(pointer)" = "1000 180" ] || fail "level: the pointer moved to $(pointer)"

# 50 counts to the left: 30 past the dead zone, half the way to the full tilt of 80, so 24 of
# the 48 pixels a tick, about twelve ticks in 0.6 s. Windows' pointer acceleration, which
# Wine has too, doubles a relative move of more than 6 pixels on the desktop: 48 pixels a tick.
tilt 50 0
sleep 0.6
read -r x y < <(pointer)
tilt 0 0
moved=$((1000 - x))
((y == 180 && moved >= 6 * 48 && moved <= 16 * 48 && moved % 48 == 0)) ||
  fail "tilted 50 to the left for 0.6 s: the pointer went from 1000 180 to $x $y"
pass "tilted 50 to the left: $((moved / 48)) moves of 24 pixels left (doubled: 48) in 0.6 s"
sleep 0.5
read -r x y < <(pointer)
sleep 1
[ "$(pointer)" = "$x $y" ] || fail "level again: the pointer moved from $x $y to $(pointer)"

# 25 counts towards the far edge: 5 past, 4 pixels a tick up, too few to be doubled.
tilt 0 25
sleep 1
read -r x2 y2 < <(pointer)
tilt 0 0
((x2 == x && y - y2 >= 12 * 4 && y - y2 <= 30 * 4 && (y - y2) % 4 == 0)) ||
  fail "tilted 25 towards the far edge: the pointer went from $x $y to $x2 $y2"
pass "tilted 25 towards the far edge: 4 pixels a tick up; level, it stays still"
[ ! -s "$KEYS" ] || fail "--mouse sent key events: $(head -n 3 "$KEYS" | tr '\n' ';')"
pass "--mouse: no key event at all"
stop_keylog
stop_tiltkeys

# --stick-floor 50 --curve 2.0: one count past the dead zone the pointer starts at half its
# speed, 48 × (0.5 + 0.5 / 60²) = 24 pixels a tick rather than 0.8 (doubled: 48); half way to
# the full tilt the curve gives a quarter of the rest, 48 × (0.5 + 0.5 / 4) = 30 (doubled: 60).
start_tiltkeys --mouse --stick-floor 50 --curve 2.0
cursor_at_start
tilt 0 -21
sleep 0.6
read -r x y < <(pointer)
tilt 0 0
down=$((y - 180))
((x == 1000 && down >= 6 * 48 && down <= 16 * 48 && down % 48 == 0)) ||
  fail "--stick-floor 50, 21 towards the near edge for 0.6 s: the pointer went from 1000 180 to $x $y"
sleep 0.5
read -r x y < <(pointer)
tilt 50 0
sleep 0.3
read -r x2 y2 < <(pointer)
tilt 0 0
moved=$((x - x2))
((y2 == y && moved >= 3 * 60 && moved <= 16 * 60 && moved % 60 == 0)) ||
  fail "--curve 2.0, 50 to the left for 0.3 s: the pointer went from $x $y to $x2 $y2"
stop_tiltkeys
pass "--stick-floor 50 --curve 2.0: $((down / 48)) moves of 24 pixels down at 21 counts, $((moved / 60)) of 30 left at 50 (doubled: 48, 60)"

launch_tiltkeys --gamepad
wctl wait tiltkeys 30 || fail "no box titled tiltkeys for --gamepad"
box=$(wctl info tiltkeys)
grep -q -- "--gamepad: a virtual gamepad needs the native Linux program" <<<"$box" ||
  fail "the box does not say why: $box"
wctl close tiltkeys
expect_exit 2 "--gamepad"
pass "--gamepad: a box that says it needs the native Linux program, exit status 2"
