# Without the device, the system's accelerometer through the (simulated) Sensor API: the five
# poses, failed reports, no usable sensor at all, a sensor that becomes ready late, and every
# COM object released at the close. With the device present, the Sensor API is never called.
source "$(dirname "$0")/lib.sh"

# Lines of the Sensor API's call log since start_tiltkeys, of one call ("GetData").
SENSOR_START=0
start_with_sensor() {
  touch "$SENSOR_CALLS"
  SENSOR_START=$(wc -l <"$SENSOR_CALLS")
  start_tiltkeys
}
sensor_calls() { tail -n +$((SENSOR_START + 1)) "$SENSOR_CALLS" | awk -v call="$1" '$1 == call'; }

# Ends the program; every object the server made must be freed by then.
stop_and_expect_released() {
  stop_keylog
  stop_tiltkeys
  # "create absent" made nothing; any other "create" made a manager.
  [ -z "$(sensor_calls create | awk '$2 != "absent"')" ] ||
    [ "$(sensor_calls free | tail -n 1 | awk '{ print $4 }')" = 0 ] ||
    fail "$1: COM objects still alive at exit: $(sensor_calls free | tail -n 1)"
}

# Calls of one kind over one second of ticks.
per_second() {
  local before
  before=$(sensor_calls "$1" | wc -l)
  sleep 1
  echo $(($(sensor_calls "$1" | wc -l) - before))
}

tilt --absent
sleep 0.2

# The poses: the first report, flat, is the rest point; then about 10 degrees each way.
tilt --sensor-api 0 0 -1
start_with_sensor
start_keylog
expect_ticks "flat" "u25 u27 u26 u28"
while read -r x y z pose expected; do
  tilt --sensor-api "$x" "$y" "$z"
  expect_ticks "$pose" "$expected"
done <<'TABLE'
-0.17 0 -0.985 left-edge-down d25 u26 u28
0.17 0 -0.985 right-edge-down d27 u26 u28
0 0.17 -0.985 far-edge-down u25 u27 d26
0 -0.17 -0.985 near-edge-down u25 u27 d28
TABLE
reports=$(per_second GetData)
((reports >= 17 && reports <= 22)) || fail "$reports reports a second, not one a tick"
[ "$(requests ioctl | wc -l)" -eq 0 ] || fail "a request went to the absent device"
pass "one report a tick, and no device request"
[ "$(sensor_calls create | awk '{ print $2 }')" = sta ] ||
  fail "the sensor manager was not made once, in a single-threaded apartment: $(sensor_calls create)"
pass "one sensor manager, made in a single-threaded apartment"

# Failed reports hold the last tilt for 250 ms (Right down on five ticks at most, with a
# tick's slack), then the ticks are level until a good report.
for failure in fail missing "nan 0 -1" "0 inf -1"; do
  tilt --sensor-api 0.17 0 -0.985
  expect_ticks "right edge down again" "d27 u26 u28"
  from=$(wc -l <"$KEYS")
  tilt --sensor-api $failure
  expect_ticks "$failure: the last tilt, then after 250 ms level" "u25 u27 u26 u28"
  held=$(tail -n +$((from + 1)) "$KEYS" | awk '$2 == "down" && $3 == "27"' | wc -l)
  [ "$held" -le 5 ] || fail "$failure: Right down on $held ticks after the last good report"
  pass "$failure: Right held on $held ticks, then let go"
done
stop_and_expect_released "after the poses"
pass "every COM object released at the close"

# No usable sensor: exactly the absent device.
for answer in absent none "state denied" "state error" "state not-available"; do
  tilt --sensor-api $answer
  start_with_sensor
  start_keylog
  expect_ticks "$answer: every tick releases all keys" "u25 u27 u26 u28"
  [ -z "$(sensor_calls GetData)" ] || fail "$answer: data asked of an unusable sensor"
  [ "$(sensor_calls GetState | wc -l)" -le 1 ] || fail "$answer: an unusable sensor asked again"
  stop_and_expect_released "$answer"
done

# A sensor that becomes ready late: asked at most once a second meanwhile, then steering.
tilt --sensor-api state initializing
start_with_sensor
start_keylog
expect_ticks "initializing" "u25 u27 u26 u28"
looks=$(per_second GetState)
((looks <= 2)) || fail "a sensor not ready was asked $looks times in a second"
looks=$(per_second GetState)
((looks >= 1)) || fail "a sensor not ready was not asked again within a second"
tilt --sensor-api 0 0 -1
sleep 1.2
[ -n "$(sensor_calls GetData)" ] || fail "the sensor that became ready is not read"
tilt --sensor-api 0 0.17 -0.985
expect_ticks "ready late, far edge down" "u25 u27 d26"
stop_and_expect_released "ready late"

# Both present: only the device steers, and the Sensor API sees no call at all.
tilt 30 30
tilt --sensor-api 0.17 0 -0.985
sleep 0.2
rm -f "$SENSOR_CALLS"
start_tiltkeys
start_keylog
expect_ticks "device and sensor: the device steers" "d25 d26"
stop_keylog
stop_tiltkeys
[ ! -s "$SENSOR_CALLS" ] || fail "the Sensor API was called with the device present: $(head -n 3 "$SENSOR_CALLS")"
pass "with the device present, the Sensor API sees not a single call"
tilt --sensor-api absent
