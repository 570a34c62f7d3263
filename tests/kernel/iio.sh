# A real IIO accelerometer: the kernel's hid-sensor-hub and hid-sensor-accel-3d drivers serve a
# sensor hub made through /dev/uhid as accel_3d. Through udev: --list-sensors names it, five
# poses steer the right way, --level takes a new rest from the sensor, an unplug releases the
# keys within 0.5 s, a replug steers again, and udev's ACCEL_MOUNT_MATRIX and ACCEL_LOCATION
# from a local rule are honoured.
#
#   iio.sh TILTKEYS SOURCE-DIR      (in the guest, through vm.sh)
name=iio
. "$(dirname "$0")/lib.sh"
start_desktop
start_hub
for attribute in in_accel_scale in_accel_offset; do
  echo "$attribute $(cat "$iio/$attribute")"
done
"$tiltkeys" --list-sensors >"$scratch/list" 2>&1 || fail "--list-sensors: $(cat "$scratch/list")"
grep -qx "iio $iio: accel_3d, location not given" "$scratch/list" &&
  grep -qx "steering with: iio $iio (no hdaps sensor at $TILTKEYS_HDAPS_ROOT; the only IIO accelerometer)" "$scratch/list" &&
  grep -qx "  tilt from lying flat: horizontal 0, vertical 0" "$scratch/list" ||
  fail "--list-sensors: $(cat "$scratch/list")"
pass "--list-sensors names the hub's accel_3d, flat, and steers with it"

keys=$scratch/keys
mkdir -m 700 "$scratch/run"
export XDG_RUNTIME_DIR=$scratch/run # a login session's, for --level
start
watch_keys "tiltkeys arrow keys" "$keys"
expect_poses "$keys" hub_pose "edge down" "left KEY_LEFT" "right KEY_RIGHT" "far KEY_UP" \
  "near KEY_DOWN"
pass "left, right, far and near edge down press Left, Right, Up and Down; level releases each"

# --level with the far edge down by 10°: that is level now, so Up is released, and lying flat
# is the near edge down, Down; --level there again, and flat is level once more.
hub_pose far
expect_changes "$keys" "KEY_UP 1" "far edge down, before --level"
"$tiltkeys" --level || fail "--level: exit status $?"
expect_changes "$keys" "KEY_UP 1
KEY_UP 0" "--level with the far edge down"
hub_pose level
expect_changes "$keys" "KEY_DOWN 1" "flat, after --level with the far edge down"
"$tiltkeys" --level || fail "--level again: exit status $?"
expect_changes "$keys" "KEY_DOWN 1
KEY_DOWN 0" "--level again, flat"
hub_pose far
expect_changes "$keys" "KEY_UP 1" "far edge down, with flat level again"
hub_pose level
expect_changes "$keys" "KEY_UP 1
KEY_UP 0" "flat, with flat level again"
pass "--level: the far edge down is level, Up released and flat holds Down; again, flat is level"

# Unplugged with Left and Down held: released within 0.5 s (here: 1.5 s, for the emulated
# machine), and then no key event at all while the kernel removes the device, whose last
# answers may carry part of a sample (a small vector sideways: no reading, not a 90° roll).
hub raw -171 -171 -970 # left and near edge down by 10°
expect_changes "$keys" "KEY_LEFT 1
KEY_DOWN 1" "left and near edge down, before the unplug"
unplugged=$(now)
hub destroy
for _ in $(seq 300); do
  [ -n "$(event_time "$keys" "$unplugged" "KEY_LEFT 0")" ] &&
    [ -n "$(event_time "$keys" "$unplugged" "KEY_DOWN 0")" ] && break
  sleep 0.05
done
released=$(event_time "$keys" "$unplugged" "KEY_LEFT 0")
[ -n "$released" ] && [ -n "$(event_time "$keys" "$unplugged" "KEY_DOWN 0")" ] ||
  fail "the unplug released not both: $(changes "$keys" | tail -n 4 | tr '\n' ';')"
at_most "$(elapsed "$unplugged" "$released")" 1.5 ||
  fail "the unplug released Left $(elapsed "$unplugged" "$released") s later"
# The keys may go with the first failed read, before the kernel has removed the device.
for _ in $(seq 200); do
  [ -e "$iio" ] || break
  sleep 0.05
done
[ ! -e "$iio" ] || fail "the unplugged hub's $iio is still there"
udevadm settle
sleep 8 # the phantom was seen some 5 s after the release
after=$(awk -v t="$unplugged" '$1 >= t && $2 != "gone" && $3 != 2 { print $2, $3 }' "$keys" | sort | tr '\n' ';')
[ "$after" = "KEY_DOWN 0;KEY_LEFT 0;" ] ||
  fail "after the unplug, the key events are '$after', not the two releases alone"
pass "an unplug with Left and Down held releases both $(elapsed "$unplugged" "$released") s later, and no key event follows in 8 s"

# A local udev rule, as a machine's hwdb entry would give: the chip's X and Y swapped (a
# reflection, as the database writes them), and the sensor in the base. Replugged, tiltkeys
# takes it again, by udev's monitor. The rule also keeps udev busy with the device for a
# second, as slow rules do: its trigger, another IIO device, is announced long before it, and
# the accelerometer must not be taken before udev has set its properties.
mkdir -p /run/udev/rules.d
cat >/run/udev/rules.d/61-sensor-local.rules <<'RULE'
SUBSYSTEM=="iio", ATTR{name}=="accel_3d", IMPORT{program}="/bin/sleep 1"
SUBSYSTEM=="iio", ATTR{name}=="accel_3d", ENV{ACCEL_MOUNT_MATRIX}="0, 1, 0; 1, 0, 0; 0, 0, 1", ENV{ACCEL_LOCATION}="base"
RULE
udevadm control --reload
hub raw 0 0 1000 # flat, as this chip reads it: its Z is the machine's turned over
hub create
wait_iio
udevadm info "$iio" | grep -qx 'E: ACCEL_MOUNT_MATRIX=0, 1, 0; 1, 0, 0; 0, 0, 1' ||
  fail "the rule did not apply: $(udevadm info "$iio" | tr '\n' ';')"
"$tiltkeys" --list-sensors >"$scratch/list" 2>&1 || fail "--list-sensors: $(cat "$scratch/list")"
grep -qx "iio $iio: accel_3d, in the base (from udev's ACCEL_LOCATION)" "$scratch/list" &&
  grep -qx "  mount matrix: 0, 1, 0; 1, 0, 0; 0, 0, 1 (from udev's ACCEL_MOUNT_MATRIX)" "$scratch/list" ||
  fail "--list-sensors with the rule: $(cat "$scratch/list")"
pass "--list-sensors shows udev's ACCEL_MOUNT_MATRIX and ACCEL_LOCATION from a local rule"
# The chip's readings for the machine's poses: x and y swapped, z turned over.
declare -A swapped=([level]="0 0 1000" [left]="0 -174 985" [right]="0 174 985" [far]="174 0 985"
  [near]="-174 0 985")
swapped_pose() { hub raw ${swapped[$1]}; }
expect_poses "$keys" swapped_pose "replugged, with the rule, edge down" "left KEY_LEFT" \
  "right KEY_RIGHT" "far KEY_UP" "near KEY_DOWN"
pass "replugged, with the swapped axes, the four poses steer the way they are named"
kill -TERM "$pid"
wait_exit 10
[ "$status" -eq 0 ] || fail "SIGTERM: exit status $status"
hub quit
