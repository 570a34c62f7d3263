# Tilt as analog input on the real kernel. --gamepad: the uinput gamepad as evdev and udev see
# it (its ids, capabilities, axes and tags), its stick for five poses of hdaps and of the
# kernel's IIO driver, SDL 2 as a real client (one game controller, mapped, with the stick's
# signs and proportions), --toggle with the stick held, and the stick back at 0 before the
# device goes at SIGTERM; a sweep of the hub's counts, each a stick value of its own. --mouse:
# the pointer as a uinput mouse, its speed for a tilt at two rates and from a hub that streams
# only changes (the same speed), and no move when level.
#
#   analog.sh TILTKEYS SOURCE-DIR      (in the guest, through vm.sh)
name=analog
. "$(dirname "$0")/lib.sh"
start_desktop
mkdir -m 700 "$scratch/run"
export XDG_RUNTIME_DIR=$scratch/run # a login session's, for --toggle
export TILTKEYS_HDAPS_ROOT=$hdaps
device="tiltkeys gamepad"
built_tools=$(dirname "$tiltkeys")/../tools/linux
stick() { "$python" "$tools/evdev_watch.py" stick "$device"; }

# Waits up to 15 s for the stick to be at "X Y".
expect_stick() {
  local want=$1 what=$2
  for _ in $(seq 300); do
    [ "$(stick)" = "$want" ] && return
    sleep 0.05
  done
  fail "$what: the stick is at '$(stick)', not '$want'"
}

"$tiltkeys" --gamepad --list-sensors >"$scratch/list" 2>&1 || fail "--list-sensors: $(cat "$scratch/list")"
[ "$(tail -n 1 "$scratch/list")" = "gamepad: uinput" ] || fail "--list-sensors: $(cat "$scratch/list")"

start --gamepad
"$python" "$tools/evdev_watch.py" describe "$device" >"$scratch/describe" || fail "no '$device'"
node=$(awk '$1 == "node" { print $2 }' "$scratch/describe")
for line in "ids bus 0x0006 vendor 0x0000 product 0x0000 version 0x0000" "types EV_ABS EV_KEY" \
  "keys BTN_A BTN_B" "rels " "abs ABS_X min -32767 max 32767 fuzz 16 flat 128 resolution 0" \
  "abs ABS_Y min -32767 max 32767 fuzz 16 flat 128 resolution 0"; do
  grep -qxF "$line" "$scratch/describe" || fail "no '$line' in: $(cat "$scratch/describe")"
done
[ "$(grep -c '^abs ' "$scratch/describe")" -eq 2 ] || fail "axes: $(grep '^abs ' "$scratch/describe")"
udevadm settle
udevadm info "$node" | grep -qx 'E: ID_INPUT_JOYSTICK=1' ||
  fail "udev's input_id: $(udevadm info "$node" | grep ID_INPUT | tr '\n' ' ')"
[ "$("$python" "$tools/evdev_watch.py" count "tiltkeys arrow keys")" = 0 ] || fail "a keyboard as well"
pass "'$device': bus virtual, ABS_X and ABS_Y from -32767 to 32767 (fuzz 16, flat 128), BTN_SOUTH and BTN_EAST, ID_INPUT_JOYSTICK, no keyboard"

# hdaps: 50 counts is 30 past the dead zone of 20, half of the 60 to the full tilt of 80.
declare -A hdaps_stick=([level]="0 0" [500,550]="-16383 0" [500,450]="16383 0"
  [550,500]="0 -16383" [450,500]="0 16383")
for pose in level 500,550 500,450 550,500 450,500 level; do
  hdaps_pose "$pose"
  expect_stick "${hdaps_stick[$pose]}" "hdaps at $pose"
done
hdaps_pose 500,600
expect_stick "-32767 0" "hdaps at 100 counts, beyond the full tilt"
hdaps_pose level
expect_stick "0 0" "hdaps level"
pass "hdaps: left, right, far and near edge down move the stick left, right, up and down, half way at 50 counts; full beyond 80; 0 when level"

# SDL 2, with its own udev detection, as a game sees the device.
coproc SDL { "$built_tools/sdl_pad" 2>&1; }
pids+=("$SDL_PID")
read -r -t 30 found <&"${SDL[0]}" || fail "sdl_pad said nothing"
read -r -t 30 named <&"${SDL[0]}" || fail "sdl_pad named nothing"
[ "$found" = "joysticks 1 controllers 1" ] || fail "SDL: $found, $named"
echo "SDL: $found, $named"
sdl_stick() {
  echo stick >&"${SDL[1]}"
  local answer
  read -r -t 10 answer <&"${SDL[0]}" || fail "sdl_pad did not answer"
  echo "$answer"
}
# Within 2 % of SDL's full scale, 32767, of the expected position.
expect_sdl() {
  local x=$1 y=$2 what=$3 seen
  for _ in $(seq 100); do
    seen=$(sdl_stick)
    awk -v s="$seen" -v x="$x" -v y="$y" 'BEGIN { split(s, a, " ");
      exit !((a[1] - x) ^ 2 <= 655 ^ 2 && (a[2] - y) ^ 2 <= 655 ^ 2) }' && return
    sleep 0.05
  done
  fail "SDL, $what: the left stick is at '$seen', not near '$x $y'"
}
for pose in level 500,550 500,450 550,500 450,500; do
  hdaps_pose "$pose"
  expect_sdl ${hdaps_stick[$pose]} "hdaps at $pose"
done
hdaps_pose level
expect_sdl 0 0 "level"
sdl_pid=$SDL_PID
exec {SDL[1]}>&-
wait "$sdl_pid" || fail "sdl_pad ended with an error"
pass "SDL finds exactly one game controller, mapped, and its left stick follows the five poses within 2 %"

# --toggle with the stick held: back to 0 at once, and there while tilted further; --toggle
# again, and it follows the tilt.
hdaps_pose 500,550
expect_stick "-16383 0" "left edge down, before --toggle"
"$tiltkeys" --toggle || fail "--toggle: exit status $?"
expect_stick "0 0" "paused by --toggle"
hdaps_pose 500,600
sleep 1
[ "$(stick)" = "0 0" ] || fail "paused, tilted further: the stick is at '$(stick)'"
"$tiltkeys" --toggle || fail "--toggle again: exit status $?"
expect_stick "-32767 0" "resumed by --toggle"
hdaps_pose level
expect_stick "0 0" "level, resumed"
pass "--toggle with the stick held: 0 at once and while tilted; --toggle again: the stick follows"

# SIGTERM with the stick left: the stick goes back to 0, then the device goes.
motion=$scratch/motion
: >"$motion"
coproc WATCH_MOTION { "$python" "$tools/evdev_watch.py" motion "$device" "$motion" 60; }
pids+=("$WATCH_MOTION_PID")
read -r -t 60 ready <&"${WATCH_MOTION[0]}" && [ "$ready" = ready ] || fail "cannot watch '$device'"
hdaps_pose 500,550
expect_stick "-16383 0" "left edge down, before SIGTERM"
kill -TERM "$pid"
wait_exit 15
[ "$status" -eq 0 ] || fail "SIGTERM: exit status $status"
for _ in $(seq 100); do
  grep -q ' gone$' "$motion" && break
  sleep 0.05
done
[ "$(awk '{ print $2, $3 }' "$motion" | tail -n 3 | tr '\n' ';')" = "ABS_X 0;SYN ;gone ;" ] ||
  fail "SIGTERM: the last events are $(tail -n 3 "$motion" | tr '\n' ';')"
[ "$("$python" "$tools/evdev_watch.py" count "$device")" = 0 ] || fail "a '$device' is left"
pass "SIGTERM with the stick left: ABS_X 0 and its report, then the device gone, exit status 0"
hdaps_pose level

# --stick-floor 20: one count past the dead zone, the stick is a fifth of the way out at once,
# 32767 × (0.2 + 0.8 / 60) = 6990, in evdev and in SDL, so that a game's own dead zone of up to
# 20 % does not swallow the start of the tilt; from there on it grows in proportion.
start --gamepad --stick-floor 20
hdaps_pose 500,521
expect_stick "-6990 0" "--stick-floor 20, 21 counts to the left"
coproc SDL { "$built_tools/sdl_pad" 2>&1; }
pids+=("$SDL_PID")
read -r -t 30 found <&"${SDL[0]}" && read -r -t 30 named <&"${SDL[0]}" || fail "sdl_pad said nothing"
for _ in $(seq 100); do
  read -r sx sy < <(sdl_stick)
  ((sx >= -6991 && sx <= -6990 && sy == 0)) && break
  sleep 0.05
done
((sx >= -6991 && sx <= -6990 && sy == 0)) || fail "SDL, --stick-floor 20: the stick is at $sx $sy"
hdaps_pose 500,450
expect_stick "19660 0" "--stick-floor 20, 50 counts to the right"
hdaps_pose level
expect_stick "0 0" "--stick-floor 20, level"
sdl_pid=$SDL_PID
exec {SDL[1]}>&-
wait "$sdl_pid" || fail "sdl_pad ended with an error"
kill -TERM "$pid"
wait_exit 15
[ "$status" -eq 0 ] || fail "--stick-floor 20, SIGTERM: exit status $status"
pass "--stick-floor 20: -6990 at 21 counts (SDL: $sx), 19660 at 50 the other way, 0 when level"

# --axes horizontal: a pitch, however far, sends nothing; a roll still steers.
start --gamepad --axes horizontal
: >"$motion"
coproc WATCH_MOTION { "$python" "$tools/evdev_watch.py" motion "$device" "$motion" 60; }
pids+=("$WATCH_MOTION_PID")
read -r -t 60 ready <&"${WATCH_MOTION[0]}" && [ "$ready" = ready ] || fail "cannot watch '$device'"
for pose in 550,500 450,500 600,500; do
  hdaps_pose "$pose"
  sleep 0.5
done
[ "$(stick)" = "0 0" ] && ! grep -q ' ABS_' "$motion" ||
  fail "--axes horizontal, pitched: the stick is at $(stick), events $(head -n 3 "$motion" | tr '\n' ';')"
hdaps_pose 600,550
expect_stick "-16383 0" "--axes horizontal, pitched and rolled left by 50"
kill -TERM "$pid"
wait_exit 15
[ "$status" -eq 0 ] || fail "--axes horizontal, SIGTERM: exit status $status"
grep -q ' ABS_Y ' "$motion" && fail "--axes horizontal: ABS_Y events: $(grep ' ABS_Y ' "$motion" | head -n 3 | tr '\n' ';')"
pass "--axes horizontal: pitches of 50 and 100 counts move nothing, no event at all; a roll of 50 is -16383"
hdaps_pose level

# IIO: the kernel's HID sensor drivers; 10° is 40 counts, a third of the way to full.
start_hub
start --gamepad
for pair in "left -10922 0" "right 10922 0" "far 0 -10922" "near 0 10922" "level 0 0"; do
  read -r pose x y <<<"$pair"
  hub_pose "$pose"
  near() { awk -v a="$1" -v b="$2" -v x="$x" -v y="$y" 'BEGIN {
    exit !((a - x) ^ 2 <= 655 ^ 2 && (b - y) ^ 2 <= 655 ^ 2) }'; }
  for _ in $(seq 300); do
    read -r sx sy < <(stick)
    near "$sx" "$sy" && break
    sleep 0.05
  done
  near "$sx" "$sy" || fail "IIO, $pose edge down: the stick is at $sx $sy, not near $x $y"
done
pass "IIO: left, right, far and near edge down by 10° move the stick a third of the way that way"

# The right edge down from 7° to 18°, one of the hub's counts (a thousandth of g) at a time:
# the stick takes a value of its own at nearly every one, as evdev and as SDL read it.
: >"$motion"
coproc WATCH_MOTION { "$python" "$tools/evdev_watch.py" motion "$device" "$motion" 120; }
pids+=("$WATCH_MOTION_PID")
read -r -t 60 ready <&"${WATCH_MOTION[0]}" && [ "$ready" = ready ] || fail "cannot watch '$device'"
coproc SDL { "$built_tools/sdl_pad" 2>&1; }
pids+=("$SDL_PID")
read -r -t 30 found <&"${SDL[0]}" && read -r -t 30 named <&"${SDL[0]}" || fail "sdl_pad said nothing"
: >"$scratch/sdl-sweep"
steps=0
while read -r ax az; do
  hub raw "$ax" 0 "$az"
  steps=$((steps + 1))
  sleep 0.06
  sdl_stick >>"$scratch/sdl-sweep"
done < <(awk 'BEGIN { for (x = 122; x <= 309; x++) printf "%d %d\n", x, -int(sqrt(1e6 - x * x) + 0.5) }')
sdl_pid=$SDL_PID
exec {SDL[1]}>&-
wait "$sdl_pid" || fail "sdl_pad ended with an error"
evdev_values=$(awk '$2 == "ABS_X" && $3 > 0 { print $3 }' "$motion" | sort -un | wc -l)
sdl_values=$(awk '$1 > 0 { print $1 }' "$scratch/sdl-sweep" | sort -un | wc -l)
echo "the sweep: $steps of the hub's counts, $evdev_values values of ABS_X, $sdl_values of SDL's stick"
((evdev_values >= steps * 8 / 10 && sdl_values >= steps * 8 / 10)) ||
  fail "the sweep of $steps counts: $evdev_values values of ABS_X, $sdl_values of SDL's stick"
pass "a sweep from 7° to 18°: $evdev_values values of ABS_X, $sdl_values of SDL's stick, for $steps of the hub's counts"
hub_pose level
kill -TERM "$pid"
wait_exit 15
[ "$status" -eq 0 ] || fail "IIO, SIGTERM: exit status $status"

# --mouse through uinput: a mouse of its own, relative moves for a tilt, none when level. At 10°,
# 40 counts, 48 × 20 / 60 = 16 pixels in 50 ms to the right, 320 a second, whatever the rate:
# each move is for the time since the one before.
#
# Pixels a second that the pointer moved right over 3 s, by the events' own times, from half a
# second after the first.
speed_right() {
  awk '$2 == "REL_X" { if (!t0) t0 = $1; if ($1 >= t0 + 0.5 && $1 < t0 + 3.5) s += $3 }
    END { printf "%.0f\n", s / 3 }' "$1"
}
# Starts tiltkeys --mouse ARGS with the hub at POSE (a "raw" line), and sets `speed` to the
# pointer's pixels a second to the right, after a check that it moves nothing when level.
mouse_speed() {
  local pose=$1
  shift
  hub answer normal
  hub_pose level
  pointer="tiltkeys pointer"
  start --mouse "$@"
  "$python" "$tools/evdev_watch.py" describe "$pointer" >"$scratch/describe" || fail "no '$pointer'"
  node=$(awk '$1 == "node" { print $2 }' "$scratch/describe")
  grep -qx "types EV_KEY EV_REL" "$scratch/describe" && grep -qx "rels REL_X REL_Y" "$scratch/describe" ||
    fail "'$pointer': $(cat "$scratch/describe")"
  udevadm settle
  udevadm info "$node" | grep -qx 'E: ID_INPUT_MOUSE=1' ||
    fail "udev's input_id: $(udevadm info "$node" | grep ID_INPUT | tr '\n' ' ')"
  : >"$motion"
  coproc WATCH_POINTER { "$python" "$tools/evdev_watch.py" motion "$pointer" "$motion" 60; }
  local watcher=$WATCH_POINTER_PID  # bash forgets it once the watcher ends
  pids+=("$watcher")
  read -r -t 60 ready <&"${WATCH_POINTER[0]}" && [ "$ready" = ready ] || fail "cannot watch '$pointer'"
  sleep 1
  [ ! -s "$motion" ] || fail "--mouse $*, level: $(head -n 3 "$motion" | tr '\n' ';')"
  hub raw $pose
  sleep 4.5
  grep -q ' REL_Y ' "$motion" && fail "--mouse $*, right edge down: $(grep ' REL_Y ' "$motion" | head -n 3)"
  speed=$(speed_right "$motion")
  hub_pose level
  sleep 0.5
  : >"$motion"
  sleep 1
  [ ! -s "$motion" ] || fail "--mouse $*, level again: $(head -n 3 "$motion" | tr '\n' ';')"
  kill -TERM "$pid"
  wait_exit 15
  [ "$status" -eq 0 ] || fail "--mouse $*, SIGTERM: exit status $status"
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
}
# Within PERCENT of EXPECTED.
within() { awk -v a="$1" -v b="$2" -v p="$3" 'BEGIN { exit !(a >= b * (1 - p / 100) && a <= b * (1 + p / 100)) }'; }
mouse_speed "${poses[right]}"
within "$speed" 320 10 || fail "--mouse, right edge down by 10°: $speed pixels a second, not 320"
fifty=$speed
mouse_speed "${poses[right]}" --rate 100
within "$speed" 320 10 || fail "--mouse --rate 100, right edge down by 10°: $speed pixels a second, not 320"
pass "--mouse: a uinput mouse (ID_INPUT_MOUSE); at 10°, $fifty pixels a second right at the default rate, $speed at --rate 100 (320: 16 in 50 ms); nothing when level"

# A hub that streams only what changed sends nothing while the machine is held still: the
# pointer moves at its speed all the same, by a timer of its own. At 15°, 60 counts: 48 × 40 /
# 60 = 32 pixels in 50 ms, 640 a second.
held="259 0 -966"
mouse_speed "$held"
streaming=$speed
hub still on
mouse_speed "$held"
hub still off
changes=$speed
within "$streaming" 640 10 || fail "--mouse at 15°, a streaming hub: $streaming pixels a second, not 640"
within "$changes" "$streaming" 5 ||
  fail "--mouse at 15°: $changes pixels a second from a hub that streams only changes, $streaming from a streaming one"
pass "--mouse at 15°: $changes pixels a second from a hub that streams only changes, $streaming from one that streams (640)"
hub quit
