# Failed and short replies keep the last good values, for 250 ms: then the ticks are level,
# until a good reply; no device at all, and a device that appears only after start-up.
source "$(dirname "$0")/lib.sh"

tilt 30 0
start_tiltkeys
start_keylog
expect_ticks "good read" "d25 u26 u28"
# Left down for at most 250 ms after the last good reading (five ticks, with a tick's slack),
# then level ticks.
let_go() {
  local what=$1 from held
  from=$(wc -l <"$KEYS")
  shift
  tilt "$@"
  expect_ticks "$what, after 250 ms: level" "u25 u27 u26 u28"
  held=$(tail -n +$((from + 1)) "$KEYS" | awk '$2 == "down" && $3 == "25"' | wc -l)
  [ "$held" -le 5 ] || fail "$what: Left down on $held ticks after the last good reading"
  pass "$what: Left held on $held ticks, then let go"
}
let_go "failing reads keep the last values" --fail
tilt 30 0
expect_ticks "a good read again" "d25 u26 u28"
let_go "a 7-byte reply keeps the last values" --length 7 -30 30
tilt --length 8 -30 30
expect_ticks "an 8-byte reply is read" "d27 d26"
# Readings 660 and 619 amid bytes that are all ones: vertical 20, horizontal -21.
tilt --record "ffffffff94026b02ffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
expect_ticks "bytes outside the readings change nothing" "d27 u26 u28"
stop_keylog
stop_tiltkeys

tilt --absent
sleep 0.2  # the driver takes the device's name away
start_tiltkeys
start_keylog
[ "$(requests create | wc -l)" -eq 0 ] || fail "an absent device was opened"
expect_ticks "no device: every tick releases all keys" "u25 u27 u26 u28"
tilt 30 30
expect_ticks "a device that appears later is not used" "u25 u27 u26 u28"
[ "$(requests create | wc -l)" -eq 0 ] && [ "$(requests ioctl | wc -l)" -eq 0 ] ||
  fail "the late device was opened or asked"
stop_keylog
stop_tiltkeys
pass "the window opened and closed as usual without a device"
