# uinput on the real kernel: tiltkeys' virtual keyboard as evdev and udev see it from outside,
# the keys of five hdaps poses and of a crossing in one tick, a second start that makes no
# second keyboard, --keys wasd, the keys released and the device gone at SIGTERM and at Quit,
# the package's udev rule, and --list-sensors without an input device.
#
#   uinput.sh TILTKEYS SOURCE-DIR      (in the guest, through vm.sh)
name=uinput
. "$(dirname "$0")/lib.sh"
start_desktop
mkdir -m 700 "$scratch/run"
export XDG_RUNTIME_DIR=$scratch/run # a login session's: one tiltkeys runs for the user
export TILTKEYS_HDAPS_ROOT=$hdaps

# The package's rule tags /dev/uinput for the seat's user.
udevadm info /dev/uinput | grep -q '^E: TAGS=.*:uaccess:' && fail "/dev/uinput has uaccess before the rule"
mkdir -p /run/udev/rules.d
cp "$src/app/linux/60-tiltkeys-uinput.rules" /run/udev/rules.d/
udevadm control --reload
udevadm trigger --settle --name-match=uinput
udevadm info /dev/uinput | grep -q '^E: TAGS=.*:uaccess:' ||
  fail "the udev rule: /dev/uinput has no uaccess tag: $(udevadm info /dev/uinput | tr '\n' ';')"
pass "with the package's udev rule, /dev/uinput carries the uaccess tag"

# --list-sensors says which route would open, and makes no input device on the way.
udevadm monitor --kernel --subsystem-match=input >"$scratch/monitor" 2>&1 &
monitor=$!
pids+=("$monitor")
sleep 1
"$tiltkeys" --list-sensors >"$scratch/list" 2>&1 || fail "--list-sensors: $(cat "$scratch/list")"
sleep 1
kill "$monitor"
grep -q '^keys: uinput$' "$scratch/list" || fail "--list-sensors: $(cat "$scratch/list")"
grep -q ' add ' "$scratch/monitor" && fail "--list-sensors made an input device: $(grep ' add ' "$scratch/monitor")"
pass "--list-sensors says 'keys: uinput' and makes no input device"

# The key route's own tests, which need a real /dev/uinput.
build=$(dirname "$tiltkeys")/..
"$build/tests/linux/linux_tests" --gtest_filter='Keys.*' >"$scratch/gtest" 2>&1 ||
  fail "the key route's tests: $(cat "$scratch/gtest")"
grep -q "OK \] Keys.RealUinputDevice" "$scratch/gtest" ||
  fail "Keys.RealUinputDevice did not run: $(grep Keys.RealUinputDevice "$scratch/gtest")"
pass "the key route's tests pass, Keys.RealUinputDevice among them, on a real /dev/uinput"

keys=$scratch/keys
device="tiltkeys arrow keys"
# Once `how` has ended tiltkeys: exit status 0, its last key events RELEASES (sorted), and
# then its device gone.
expect_released_and_gone() {
  local how=$1 releases=$2
  wait_exit 10
  [ "$status" -eq 0 ] || fail "$how: exit status $status"
  sleep 0.5
  [ "$(changes "$keys" | tail -n 2 | sort | tr '\n' ' ')" = "$releases" ] ||
    fail "$how: the last key events are $(changes "$keys" | tail -n 2 | tr '\n' ';')"
  grep -q ' gone$' "$keys" || fail "$how: the device is still there"
  [ "$("$python" "$tools/evdev_watch.py" count "$device")" = 0 ] || fail "$how: a '$device' is left"
}
start
"$python" "$tools/evdev_watch.py" describe "$device" >"$scratch/describe" || fail "no '$device'"
node=$(awk '$1 == "node" { print $2 }' "$scratch/describe")
grep -qx "ids bus 0x0006 vendor 0x0000 product 0x0000 version 0x0000" "$scratch/describe" ||
  fail "ids: $(cat "$scratch/describe")"
grep -qx "types EV_KEY" "$scratch/describe" || fail "event types: $(cat "$scratch/describe")"
grep -qx "repeat 250 33" "$scratch/describe" || fail "the kernel's repeat: $(cat "$scratch/describe")"
expected_keys=$(for k in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z 0 1 2 3 4 5 6 7 8 9 \
  LEFT RIGHT UP DOWN KP4 KP6 KP8 KP2 SPACE; do echo "KEY_$k"; done | sort | tr '\n' ' ')
[ "$(grep '^keys ' "$scratch/describe")" = "keys ${expected_keys% }" ] ||
  fail "EV_KEY bits: $(grep '^keys ' "$scratch/describe"), not $expected_keys"
udevadm settle
udevadm info "$node" | grep -qx 'E: ID_INPUT_KEY=1' ||
  fail "udev's input_id: $(udevadm info "$node" | grep ID_INPUT | tr '\n' ' ')"
echo "udev: $(udevadm info "$node" | grep -o 'ID_INPUT[A-Z_]*=1' | tr '\n' ' ')"
pass "'$device' at $node: bus virtual, EV_KEY for exactly the keys of --keys, the kernel's repeat (EV_REP, 250 ms, 33 ms), ID_INPUT_KEY from udev"

watch_keys "$device" "$keys"
expect_poses "$keys" hdaps_pose "hdaps" "530,500 KEY_UP" "470,500 KEY_DOWN" "500,530 KEY_LEFT" \
  "500,470 KEY_RIGHT"
pass "four hdaps poses press their arrow and level releases it, in that order"

# Left held 1.5 s is one press: tiltkeys writes no repeat (it would at each reading, 20 ms
# apart at the default rate); the kernel repeats it, from its delay (250 ms) on, every 33 ms.
position 500,540
expect_changes "$keys" "KEY_LEFT 1" "Left held"
sleep 1.5
position 500,500
expect_changes "$keys" "KEY_LEFT 1
KEY_LEFT 0" "Left released"
held=$(awk '$2 == "KEY_LEFT" && $3 == 1 { start = $1; n = 0; first = 0 }
  $2 == "KEY_LEFT" && $3 == 2 && start { if (!n) first = $1 - start; n++ }
  $2 == "KEY_LEFT" && $3 == 0 && start { last = $1 - start; count = n; firstRepeat = first }
  END { printf "%d %.3f %.3f\n", count, firstRepeat, last }' "$keys")
read -r repeats first_repeat held_for <<<"$held"
echo "Left held ${held_for} s: $repeats repeats, the first ${first_repeat} s after the press"
awk -v f="$first_repeat" -v n="$repeats" -v t="$held_for" \
  'BEGIN { exit !(t >= 1.2 && n >= 10 && f >= 0.2 && (t - f) / n >= 0.025) }' ||
  fail "Left held: $held (repeats, the first's delay, the time held)"
pass "Left held ${held_for} s: one press, and only the kernel's $repeats repeats, from ${first_repeat} s on"
position 500,540
expect_changes "$keys" "KEY_LEFT 1" "left"
position 500,460 # straight across within one tick
expect_changes "$keys" "KEY_LEFT 1
KEY_LEFT 0
KEY_RIGHT 1" "a crossing in one tick"
pass "a crossing in one tick releases Left before it presses Right"

# A second start while this one runs makes no second keyboard: it shows the first's window and
# ends, and the first steers on alone.
second=0
timeout 60 "$tiltkeys" --keys wasd 2>"$scratch/second" || second=$?
[ "$second" -eq 0 ] && grep -qx "tiltkeys: tiltkeys already runs for this user; its window is shown; the options given here were not applied" \
  "$scratch/second" || fail "a second start: exit status $second, $(cat "$scratch/second")"
[ "$("$python" "$tools/evdev_watch.py" count "$device")" = 1 ] || fail "a second '$device'"
position 500,500
expect_changes "$keys" "KEY_RIGHT 1
KEY_RIGHT 0" "level, after a second start"
pass "a second start ends with status 0 and makes no second '$device'; the first steers on"

# SIGTERM with two keys held: both released, then the device goes.
position 540,460
expect_changes "$keys" "KEY_UP 1" "Up and Right"
kill -TERM "$pid"
expect_released_and_gone SIGTERM "KEY_RIGHT 0 KEY_UP 0 "
pass "SIGTERM with Up and Right held: both released, then the device gone, exit status 0"

# --keys wasd, ended with its Quit button.
position 500,500
start --keys wasd
watch_keys "$device" "$keys"
expect_poses "$keys" hdaps_pose "--keys wasd" "530,500 KEY_W" "470,500 KEY_S" "500,530 KEY_A" \
  "500,470 KEY_D"
position 470,530
expect_changes "$keys" "KEY_S 1" "--keys wasd: S and A"
click_quit
expect_released_and_gone Quit "KEY_A 0 KEY_S 0 "
pass "--keys wasd steers with W A S D; Quit with S and A held releases both, then the device goes"
