# What the guest scenarios share: a private X server, tiltkeys started and watched, its key
# events read through evdev by another process, and checks. Sourced by bash, as root, in the
# guest; $1 is the tiltkeys binary, $2 the source tree.
set -euo pipefail
tiltkeys=$1 src=$2
tools=$src/tools/linux
python=/usr/bin/python3
scratch=$(mktemp -d)
pids=()
started=$(date +%s.%N)

cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
}
trap cleanup EXIT
# On standard error, so that a failure inside $(...) is seen too.
fail() {
  echo "FAIL [$name]: $*" >&2
  if [ -s "$scratch/tiltkeys.err" ]; then sed 's/^/  tiltkeys: /' "$scratch/tiltkeys.err" >&2; fi
  exit 1
}
pass() { echo "ok [$name]: $*"; }
now() { date +%s.%N; }
# Seconds from $1 to $2, to the millisecond.
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
# True if $1 <= $2, as numbers.
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

# uinput and evdev, and a private X server for tiltkeys' window.
start_desktop() {
  modprobe uinput
  modprobe evdev
  Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
  pids+=($!)
  export DISPLAY=:7
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return
    sleep 0.1
  done
  fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
}

# An hdaps folder at rest, its position rewritten in place as sysfs changes.
hdaps=$scratch/hdaps
mkdir -p "$hdaps"
echo '(500,500)' >"$hdaps/calibrate"
echo '(500,500)' >"$hdaps/position"
position() { printf '(%s)\n' "$1" >"$hdaps/position"; }
hdaps_pose() { if [ "$1" = level ]; then position 500,500; else position "$1"; fi; }

# Starts tiltkeys with these arguments and waits for its window; sets pid and window.
start() {
  "$tiltkeys" "$@" >"$scratch/tiltkeys.out" 2>"$scratch/tiltkeys.err" &
  pid=$!
  pids+=("$pid")
  # Asked again each half second rather than with --sync: xdotool gives up at a BadWindow, a
  # window that another client destroyed while it was looking at it.
  window=
  for _ in $(seq 120); do
    window=$(xdotool search --onlyvisible --name "^Please tilt your Thinkpad.\$" 2>/dev/null |
      head -n 1) && [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || fail "tiltkeys $*: no window"
}

# Logs the key events of the input device NAME into FILE from another process; waits until it
# has the device open.
watch_keys() {
  local name=$1 file=$2
  : >"$file"
  coproc WATCH { "$python" "$tools/evdev_watch.py" log "$name" "$file" 60; }
  pids+=("$WATCH_PID")
  local line
  read -r -t 60 line <&"${WATCH[0]}" && [ "$line" = ready ] || fail "no input device '$name'"
}

# The key events in FILE, "CODE VALUE" a line, without the repeats of held keys.
changes() { awk '$2 != "gone" && $3 != 2 { print $2, $3 }' "$1"; }

# Waits up to SECONDS (default 30) for the changes in FILE to end with the lines of EXPECTED.
expect_changes() {
  local file=$1 expected=$2 what=$3 seconds=${4:-30}
  local lines
  lines=$(printf '%s\n' "$expected" | wc -l)
  for _ in $(seq $((seconds * 20))); do
    [ "$(changes "$file" | tail -n "$lines")" = "$expected" ] && return
    sleep 0.05
  done
  fail "$what: the key events end with '$(changes "$file" | tail -n "$lines" | tr '\n' ';')', not '$(tr '\n' ';' <<<"$expected")'"
}

# For each "POSE KEY": `SET POSE` must press KEY, then `SET level` release it, in FILE.
expect_poses() {
  local file=$1 set=$2 what=$3 pair
  shift 3
  for pair; do
    "$set" "${pair% *}"
    expect_changes "$file" "${pair#* } 1" "$what: ${pair% *}"
    "$set" level
    expect_changes "$file" "${pair#* } 1
${pair#* } 0" "$what: level after ${pair% *}"
  done
}

# The time of the first event in FILE after time AFTER that matches "CODE VALUE" or "gone".
event_time() {
  local file=$1 after=$2 match=$3
  awk -v t="$after" -v m="$match" '$1 >= t && (($2 " " $3) == m || $2 == m) { print $1; exit }' "$file"
}

# Waits up to SECONDS for the process PID to end; its exit status in `status`.
wait_exit() {
  local seconds=$1
  for _ in $(seq $((seconds * 50))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  kill -0 "$pid" 2>/dev/null && fail "tiltkeys still runs $seconds s on"
  status=0
  wait "$pid" || status=$?
}

# Clicks tiltkeys' Quit button.
click_quit() {
  local x y
  read -r x y < <(xwininfo -id "$window" |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
  xdotool mousemove $((x + 32 + 56)) $((y + 32 + 16)) click 1
}

# The kernel's HID sensor drivers, and a sensor hub for them made through /dev/uhid
# (uhid_accel.py); `hub COMMAND` sends it a command. Sets iio to the IIO device's folder.
start_hub() {
  export TILTKEYS_HDAPS_ROOT=$scratch/no-hdaps
  modprobe uhid
  modprobe hid-sensor-hub
  modprobe hid-sensor-accel-3d
  [ -p "$scratch/hub" ] || mkfifo "$scratch/hub"
  "$python" "$tools/uhid_accel.py" "$scratch/hub" >"$scratch/hub.log" 2>&1 &
  pids+=($!)
  exec 8>"$scratch/hub"
  wait_iio
}
hub() { echo "$*" >&8; }
# Waits for the hub's accel_3d to be an IIO device that udev has finished with.
wait_iio() {
  iio=
  for _ in $(seq 200); do
    for folder in /sys/bus/iio/devices/iio:device*; do
      [ "$(cat "$folder/name" 2>/dev/null)" = accel_3d ] && iio=$(realpath "$folder")
    done
    [ -n "$iio" ] && break
    sleep 0.05
  done
  [ -n "$iio" ] || fail "no accel_3d from the hub: $(cat "$scratch/hub.log")"
  udevadm settle
}
# Acceleration in thousandths of g, as the hub reports it in these poses of the machine (10°).
declare -A poses=(
  [level]="0 0 -1000"
  [left]="-174 0 -985"
  [right]="174 0 -985"
  [far]="0 174 -985"
  [near]="0 -174 -985"
)
hub_pose() { hub raw ${poses[$1]}; }
