# The native tiltkeys on turned screens: Weston's headless back end with its output rotated
# (and, once, flipped), under X11 through XWayland's RandR and under GTK's own Wayland back end.
# Tilt from a fake hdaps folder arrives as XTest key events; the key for each pose is the one
# the picture's own frame calls for, and --rotate fixes the frame whatever the screen says.
# Weston cannot turn an output while it runs, nor will XWayland through RandR; Xephyr can, so
# the screen turned under a running tiltkeys is tested there, nested in a private Xvfb.
#
#   turned.sh TILTKEYS TOOLS-DIR OUT-DIR
set -euo pipefail
tiltkeys=$1 tools=$2 out=$3
root=$(mktemp -d)
weston_pid="" pids=()
cleanup() {
  [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true
  kill "${pids[@]}" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL [turned]: $*" >&2
  exit 1
}
pass() { echo "ok [turned]: $*"; }
position() { printf '(%s)\n' "$1" >"$root/hdaps/position"; }

mkdir "$root/hdaps"
printf '(500,500)\n' >"$root/hdaps/calibrate"
position 500,500
export TILTKEYS_HDAPS_ROOT=$root/hdaps TILTKEYS_INPUT=xtest
unset DISPLAY WAYLAND_DISPLAY

# Starts Weston with its one output turned by `transform`; sets DISPLAY (its XWayland) and
# WAYLAND_DISPLAY.
start_weston() {
  local transform=$1
  stop_weston
  rm -rf "$root/run" "$root/weston.log" && mkdir -m 700 "$root/run"
  export XDG_RUNTIME_DIR=$root/run
  printf '[core]\nxwayland=true\n[output]\nname=headless\ntransform=%s\n' "$transform" >"$root/weston.ini"
  weston --backend=headless-backend.so --config="$root/weston.ini" --socket=turned \
    --log="$root/weston.log" >"$out/weston-output" 2>&1 &
  weston_pid=$!
  for _ in $(seq 100); do
    DISPLAY=$(grep -oE 'xserver listening on display :[0-9]+' "$root/weston.log" 2>/dev/null |
      grep -oE ':[0-9]+$' || true)
    [ -n "$DISPLAY" ] && [ -S "$root/run/turned" ] && break
    sleep 0.1
  done
  [ -n "$DISPLAY" ] || fail "$transform: Weston did not start: $(cat "$root/weston.log")"
  export DISPLAY WAYLAND_DISPLAY=turned
}
stop_weston() {
  [ -z "$weston_pid" ] && return
  kill "$weston_pid"
  wait "$weston_pid" 2>/dev/null || true
  weston_pid=""
}

. "$(dirname "$0")/held.sh"

# Runs tiltkeys with GDK's back end `backend` and the options given, tilts the left edge down,
# then the far edge, then level, and checks the keys held at each against `left` and `far`.
steer() {
  local backend=$1 left=$2 far=$3 what=$4
  shift 4
  GDK_BACKEND=$backend "$tiltkeys" "$@" 2>"$out/turned-stderr" &
  local pid=$!
  position 500,530
  expect_held "$left " "$what, left edge down"
  position 530,500
  expect_held "$far " "$what, far edge down"
  position 500,500
  expect_held "" "$what, level"
  position 500,530
  expect_held "$left " "$what, left edge down again"
  kill "$pid"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$what: exit status $status after SIGTERM ($(cat "$out/turned-stderr"))"
  expect_held "" "$what, after SIGTERM"
  position 500,500
}

# The rotation that --list-sensors names under `backend`.
rotation() {
  GDK_BACKEND=$1 "$tiltkeys" --list-sensors 2>&1 | grep '^rotation: ' || true
}

#  transform          r  left edge down  far edge down
cases=(
  "normal             0  Left            Up"
  "rotate-90          1  Up              Right"
  "rotate-180         2  Right           Down"
  "rotate-270         3  Down            Left"
  "flipped-rotate-270 3  Down            Left"
)
for case in "${cases[@]}"; do
  read -r transform r left far <<<"$case"
  start_weston "$transform"
  degrees=$((r * 90))
  said=$(rotation x11)
  [ "$said" = "rotation: $degrees from RandR XWAYLAND0" ] ||
    fail "$transform, X11: --list-sensors says '$said'"
  said=$(rotation wayland)
  [ "$said" = "rotation: $degrees from Wayland weston headless" ] ||
    fail "$transform, Wayland: --list-sensors says '$said'"
  steer x11 "$left" "$far" "$transform through XWayland"
  steer wayland "$left" "$far" "$transform on Wayland"
  pass "$transform: rotation $degrees named from RandR and from Wayland; left edge down holds $left, far edge $far, under both"
done

# The output is still turned a quarter (flipped-rotate-270 counts as 270): --rotate fixes the frame.
said=$(GDK_BACKEND=x11 "$tiltkeys" --rotate 0 --list-sensors 2>&1 | grep '^rotation: ' || true)
[ "$said" = "rotation: 0, fixed by --rotate" ] || fail "--rotate 0: --list-sensors says '$said'"
steer x11 Left Up "--rotate 0 on a turned screen, through XWayland" --rotate 0
steer wayland Right Down "--rotate 180 on a turned screen, on Wayland" --rotate 180
pass "--rotate 0 and --rotate 180 steer in their own frame on a screen turned 270"
stop_weston
unset WAYLAND_DISPLAY

# Turned while running: Xephyr's RandR rotates its screen at once. Each turn releases what the
# old frame held before the new frame presses anything.
DISPLAY=$("$(dirname "$0")/../../tools/start-xvfb.sh" "$root/xvfb.pid")
pids+=("$(cat "$root/xvfb.pid")")
Xephyr -displayfd 3 -screen 800x600 -nolisten tcp -noreset 3>"$root/xephyr.number" \
  >"$out/xephyr-output" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  [ -s "$root/xephyr.number" ] && break
  sleep 0.1
done
[ -s "$root/xephyr.number" ] || fail "Xephyr did not start: $(cat "$out/xephyr-output")"
export DISPLAY=":$(tr -d '\n' <"$root/xephyr.number")"
: >"$out/turned-keys"
"$tools/xkeylog" "$out/turned-keys" &
pids+=($!)
keylog=$(xdotool search --sync --name "^tiltkeys X key log\$" | head -n 1)
xdotool windowfocus --sync "$keylog"
GDK_BACKEND=x11 "$tiltkeys" 2>"$out/turned-stderr" &
pid=$!
position 500,530
expect_held "Left " "Xephyr unturned, left edge down"
#  xrandr  left edge down
turns=(
  "left      Up"
  "inverted  Right"
  "right     Down"
  "normal    Left"
)
for turn in "${turns[@]}"; do
  read -r orientation key <<<"$turn"
  before=$(held)
  : >"$out/turned-keys"
  xrandr -o "$orientation" 2>/dev/null
  expect_held "$key " "turned $orientation while running, left edge down"
  events=$(grep -v '^repeat' "$out/turned-keys" | tr '\n' ' ')
  [ "$events" = "release ${before% } press $key " ] ||
    fail "turned $orientation while running: key events '$events'"
done
position 500,500
expect_held "" "Xephyr, level"
kill "$pid"
wait "$pid" || fail "Xephyr: exit status $? after SIGTERM ($(cat "$out/turned-stderr"))"
pass "turned left, inverted, right and normal while running: each turn releases the old key, then the new frame's key is pressed"
