# A HID sensor hub's accelerometer read through its buffer, on the kernel's own hid-sensor-hub
# and hid-sensor-accel-3d drivers (the hub made through /dev/uhid streams a report a sample once
# the buffer is enabled): the poses steer with one pushed report a sample and no request to the
# hub; a hub that streams only changes holds the last sample, raw reads confirming it; a buffer
# turned off mid-run is read raw from then on; one that another program holds is
# left to it, which goes on reading it while tiltkeys steers raw; and beside Debian's
# iio-sensor-proxy on a system bus of its own, in both orders of starting, tiltkeys steers and
# the proxy goes on reporting the orientation.
#
#   buffer.sh TILTKEYS SOURCE-DIR      (in the guest, through vm.sh)
name=buffer
. "$(dirname "$0")/lib.sh"
start_desktop
start_hub
keys=$scratch/keys
steering="each reading steered as it comes"
list_says() {
  "$tiltkeys" --list-sensors >"$scratch/list" 2>&1 || fail "--list-sensors: $(cat "$scratch/list")"
  grep -qx "reading: $1, $steering" "$scratch/list" ||
    fail "--list-sensors does not say '$1': $(grep reading "$scratch/list")"
}
count() { grep -c "^$1" "$scratch/hub.log" || true; }
# Waits up to 30 s for tiltkeys to say TEXT on standard error.
expect_said() {
  for _ in $(seq 600); do
    grep -qF "$1" "$scratch/tiltkeys.err" && return
    sleep 0.05
  done
  fail "tiltkeys did not say '$1'"
}
stop_tiltkeys() {
  kill -TERM "$pid"
  wait_exit 10
  [ "$status" -eq 0 ] || fail "SIGTERM: exit status $status"
}

list_says "buffer at 50 Hz"
start
watch_keys "tiltkeys arrow keys" "$keys"
expect_poses "$keys" hub_pose "through the buffer, edge down" "left KEY_LEFT" "right KEY_RIGHT" \
  "far KEY_UP" "near KEY_DOWN"
[ "$(cat "$iio/buffer/enable")" = 1 ] && [ "$(cat "$iio/buffer/length")" = 128 ] ||
  fail "the buffer: enable $(cat "$iio/buffer/enable"), length $(cat "$iio/buffer/length")"
asked=$(count "input report asked") pushed=$(count pushed)
sleep 2
asked=$(($(count "input report asked") - asked)) pushed=$(($(count pushed) - pushed))
[ "$asked" -eq 0 ] && [ "$pushed" -ge 40 ] ||
  fail "in 2 s the hub pushed $pushed reports and was asked for $asked"
pass "the four poses steer through the buffer; in 2 s the hub pushed $pushed reports (every $(grep '^interval' "$scratch/hub.log" | tail -n 1 | cut -d' ' -f2) ms) and was asked for none"

# A hub with a change sensitivity streams nothing while the machine is still: with Left held,
# the last sample stands, a raw read confirming it at each deadline, until the tilt changes.
hub still on
hub_pose left
expect_changes "$keys" "KEY_LEFT 1" "left edge down, the hub streaming changes only"
since=$(now) asked=$(count "input report asked") pushed=$(count pushed)
sleep 3
asked=$(($(count "input report asked") - asked)) pushed=$(($(count pushed) - pushed))
[ -z "$(event_time "$keys" "$since" "KEY_LEFT 0")" ] || fail "Left released while the hub was still"
[ "$pushed" -eq 0 ] && [ "$asked" -ge 3 ] ||
  fail "still for 3 s: the hub pushed $pushed reports and was asked for $asked"
hub_pose level
expect_changes "$keys" "KEY_LEFT 0" "level, the hub streaming changes only"
hub still off
pass "a hub that streams only changes: Left held on for 3 s of silence, confirmed by raw reads ($asked reports asked, one an axis), then released by the next sample"

# Turned off by another program mid-run, with Left held: read raw from then on, Left held on
# until the machine is level again.
hub_pose left
expect_changes "$keys" "KEY_LEFT 1" "left edge down, before the buffer is turned off"
lost=$(now)
echo 0 >"$iio/buffer/enable"
expect_said "its buffer was turned off; reading it raw at 50 Hz"
asked=$(count "input report asked")
for _ in $(seq 200); do
  [ "$(count "input report asked")" -gt "$asked" ] && break
  sleep 0.05
done
[ "$(count "input report asked")" -gt "$asked" ] || fail "no raw read after the buffer was lost"
[ -z "$(event_time "$keys" "$lost" "KEY_LEFT 0")" ] || fail "Left released when the buffer went"
hub_pose level
expect_changes "$keys" "KEY_LEFT 0" "level, read raw"
expect_poses "$keys" hub_pose "read raw after the loss, edge down" "right KEY_RIGHT" "far KEY_UP"
stop_tiltkeys
pass "a buffer turned off mid-run: read raw from then on, Left held on until level, poses steer"

# Another program streams the buffer: tiltkeys reads raw beside it, and it reads on.
coproc HOLD { exec "$python" "$tools/iio_hold.py" "$iio"; }
hold=$HOLD_PID # gone with the coproc
pids+=("$hold")
read -r -t 30 line <&"${HOLD[0]}" && [ "$line" = ready ] || fail "iio_hold.py did not start"
list_says "raw at 50 Hz, the buffer is held by another program"
start
watch_keys "tiltkeys arrow keys" "$keys"
read -r -t 10 before <&"${HOLD[0]}"
expect_poses "$keys" hub_pose "beside another program's buffer, edge down" "left KEY_LEFT" \
  "right KEY_RIGHT"
read -r -t 10 after <&"${HOLD[0]}"
[ "${after#scans }" -gt "${before#scans }" ] || fail "the other program's scans: $before, then $after"
stop_tiltkeys
[ "$(cat "$iio/buffer/enable")" = 1 ] || fail "the other program's buffer was turned off"
kill -TERM "$hold"
wait "$hold" 2>/dev/null || true
pass "another program's buffer: tiltkeys steers raw, and its $before go on ($after)"

# Debian's iio-sensor-proxy, on a system bus of its own, with monitor-sensor as its client.
mkdir -p /run/dbus
dbus-daemon --config-file=/usr/share/dbus-1/system.conf --fork >/dev/null 2>&1 ||
  fail "no system bus"
for _ in $(seq 100); do
  [ -S /run/dbus/system_bus_socket ] && break
  sleep 0.1
done
[ "$(cat "$iio/buffer/enable")" = 0 ] || fail "the buffer is still enabled"
orientations() { grep -c "orientation changed" "$scratch/monitor" || true; }
# Turns the machine onto its side, X (-1000: its left edge down) and back, and waits for
# monitor-sensor to report it and for KEY to be pressed and released. Lying flat leaves the
# proxy's orientation as it was, so each call turns it the other way.
expect_orientation() {
  local x=$1 key=$2 what=$3 seen
  seen=$(orientations)
  hub raw "$x" 0 0
  for _ in $(seq 300); do
    [ "$(orientations)" -gt "$seen" ] && break
    sleep 0.1
  done
  [ "$(orientations)" -gt "$seen" ] || fail "$what: the proxy reported no orientation: $(cat "$scratch/monitor")"
  expect_changes "$keys" "$key 1" "$what: on its side"
  hub_pose level
  expect_changes "$keys" "$key 0" "$what: level again"
}

# tiltkeys first, with the buffer; then the proxy, to which it leaves the buffer.
start
watch_keys "tiltkeys arrow keys" "$keys"
hub_pose right
expect_changes "$keys" "KEY_RIGHT 1" "through the buffer, before the proxy"
hub_pose level
/usr/sbin/iio-sensor-proxy >"$scratch/proxy.log" 2>&1 &
pids+=($!)
expect_said "iio-sensor-proxy has started, and the buffer is left to it; reading it raw at 50 Hz"
monitor-sensor --accel >"$scratch/monitor" 2>&1 &
pids+=($!)
expect_orientation -1000 KEY_LEFT "the proxy started after tiltkeys"
stop_tiltkeys
pass "tiltkeys first: it leaves the buffer to the proxy, which reports the orientation while tiltkeys steers raw"

# The proxy first: tiltkeys reads raw from the start.
list_says "raw at 50 Hz, the buffer is held by another program"
start
watch_keys "tiltkeys arrow keys" "$keys"
expect_orientation 1000 KEY_RIGHT "tiltkeys started after the proxy"
stop_tiltkeys
pass "the proxy first: tiltkeys steers raw, and the proxy reports the orientation"
hub quit
