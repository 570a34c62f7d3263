# In the guest (bench/kernel_latency.sh): each program steers with the hub's accel_3d while the
# hub changes pose POSES times at random phases; the latency of each change is the key event's
# kernel time minus the hub's time of the change. Then, level, its wakeups a second at rest:
# the context switches of all its threads over 5 s.
#
#   latency.sh TILTKEYS SOURCE-DIR FLOOR POSES
name=latency
. "$(dirname "$0")/../../tests/kernel/lib.sh"
floor=$3 poses=$4
start_desktop
start_hub
keys=$scratch/keys

# Changes the pose POSES times, each after a random pause, and waits for each key event;
# prints the latencies in ms, one a line.
measure() {
  local pose key want line from to
  for i in $(seq "$poses"); do
    sleep "0.$((RANDOM % 100 + 100))"
    if [ $((i % 2)) = 1 ]; then pose=left want="KEY_LEFT 1"; else pose=level want="KEY_LEFT 0"; fi
    line=$(wc -l <"$scratch/hub.log")
    hub_pose "$pose"
    expect_changes "$keys" "$want" "pose $i" 10
    from=$(awk -v n="$line" 'NR > n && $1 == "changed" { print $2; exit }' "$scratch/hub.log")
    to=$(awk -v w="$want" '($2 " " $3) == w { t = $1 } END { print t }' "$keys")
    awk -v a="$from" -v b="$to" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'
  done
}
summary() {
  sort -n | awk -v what="$1" '{ v[NR] = $1 } END {
    p95 = v[int(NR * 0.95 + 0.999)]; printf "| %s | %.1f | %.1f | %.1f |\n", what, v[int((NR + 1) / 2)], p95, v[NR] }'
}
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n }'
}
wakeups=$scratch/wakeups
at_rest() {
  local before
  sleep 1
  before=$(switches "$pid")
  sleep 5
  awk -v a="$before" -v b="$(switches "$pid")" -v w="$1" \
    'BEGIN { printf "| %s | %.1f |\n", w, (b - a) / 5 }' >>"$wakeups"
}
run_tiltkeys() {
  start
  watch_keys "tiltkeys arrow keys" "$keys"
  measure | summary "$1"
  at_rest "$1"
  kill -TERM "$pid"
  wait_exit 10
}
run_floor() {
  "$floor" "$iio" "$1" "$2" 87 &
  pid=$!
  pids+=("$pid")
  watch_keys "floor arrow keys" "$keys"
  measure | summary "$3"
  at_rest "$3"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

echo "| program | median | p95 | max |"
echo "|---|---|---|---|"
hub_pose level
run_floor 50 3 "floor: x, y and z raw at 50 Hz"
run_floor 100 1 "floor: x raw at 100 Hz"
run_tiltkeys "tiltkeys, buffer at 50 Hz"
# The buffer enabled and left so: held, as far as tiltkeys can tell, so it reads raw.
for axis in x y z; do echo 1 >"$iio/scan_elements/in_accel_${axis}_en"; done
echo 1 >"$iio/buffer/enable"
run_tiltkeys "tiltkeys, raw at 50 Hz"
echo 0 >"$iio/buffer/enable"
echo
echo "| at rest | wakeups a second |"
echo "|---|---|"
cat "$wakeups"
hub quit
