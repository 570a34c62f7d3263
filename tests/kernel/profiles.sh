# Profiles on the real kernel: with a window of no profile in front, the keys' uinput keyboard
# and no gamepad; the racing profile's window in front, Left let go at once and
# the gamepad made then, its stick where the tilt puts it; back, the stick at 0 and Left again;
# racing once more, the same one gamepad. At SIGTERM, the stick at 0 and both devices gone.
# The window in front is set on the root window as a window manager sets it (_NET_ACTIVE_WINDOW):
# the point here is uinput's devices; openbox itself is the X11 test's, on the host (under TCG
# it manages no window here within minutes).
#
#   profiles.sh TILTKEYS SOURCE-DIR      (in the guest, through vm.sh)
name=profiles
. "$(dirname "$0")/lib.sh"
start_desktop
mkdir -m 700 "$scratch/run" "$scratch/config" "$scratch/config/tiltkeys"
export XDG_RUNTIME_DIR=$scratch/run XDG_CONFIG_HOME=$scratch/config TILTKEYS_HDAPS_ROOT=$hdaps
printf -- '[racing]\nfor = class:Racer\n--gamepad\n' >"$scratch/config/tiltkeys/tiltkeys.conf"
keyboard="tiltkeys arrow keys" pad="tiltkeys gamepad"
built_tools=$(dirname "$tiltkeys")/../tools/linux
count() { "$python" "$tools/evdev_watch.py" count "$1"; }
stick() { "$python" "$tools/evdev_watch.py" stick "$pad"; }
expect_stick() {
  for _ in $(seq 300); do
    [ "$(stick)" = "$1" ] && return
    sleep 0.05
  done
  fail "$2: the stick is at '$(stick)', not '$1'"
}

for game in Racer Other; do
  "$built_tools/xclass" "$game" "$game" "$game" >/dev/null &
  pids+=($!)
done
racer=$(timeout 60 xdotool search --sync --onlyvisible --name '^Racer$' | head -n 1)
other=$(timeout 60 xdotool search --sync --onlyvisible --name '^Other$' | head -n 1)
front() {
  "$python" -c '
import sys
from Xlib import X, Xatom, display
d = display.Display()
d.screen().root.change_property(d.intern_atom("_NET_ACTIVE_WINDOW"), Xatom.WINDOW, 32,
                                [int(sys.argv[1])], X.PropModeReplace)
d.sync()' "$1"
}

front "$other"
start
watch_keys "$keyboard" "$scratch/keys"
front "$other"
position 500,550  # 50 counts left: half way to the full tilt of 80 past the dead zone of 20
expect_changes "$scratch/keys" "KEY_LEFT 1" "Other in front: the defaults' keys"
[ "$(count "$pad")" = 0 ] || fail "a gamepad before its profile steered"
pass "a window of no profile in front: Left on the uinput keyboard, and no gamepad yet"

front "$racer"
expect_changes "$scratch/keys" "KEY_LEFT 1
KEY_LEFT 0" "Racer in front: Left released"
expect_stick "-16383 0" "Racer in front"
pass "the racing profile's window in front: Left released, the gamepad made, its stick half left"

front "$other"
expect_stick "0 0" "Other in front again"
expect_changes "$scratch/keys" "KEY_LEFT 0
KEY_LEFT 1" "Other in front again: Left"
front "$racer"
expect_stick "-16383 0" "Racer in front again"
[ "$(count "$pad")" = 1 ] || fail "$(count "$pad") gamepads after two switches to racing"
pass "switched back and forth: the stick at 0 and Left again, then the same one gamepad"

kill -TERM "$pid"
wait_exit 20
[ "$status" -eq 0 ] || fail "SIGTERM: exit status $status"
for _ in $(seq 100); do
  [ "$(count "$pad")" = 0 ] && [ "$(count "$keyboard")" = 0 ] && break
  sleep 0.05
done
[ "$(count "$pad")" = 0 ] && [ "$(count "$keyboard")" = 0 ] || fail "devices left after SIGTERM"
pass "SIGTERM: exit status 0, the gamepad and the keyboard gone"
