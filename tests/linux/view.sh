# The native tiltkeys with --view on a private X server (run under xvfb-run): screenshots of the
# window at a few tilts from a fake hdaps folder, read back from the pixels (the dot's place and
# fill, the lit marks), and pausing with a key held, from another start and with the mouse on
# the Pause button, the X server's keys watched throughout.
#
#   view.sh TILTKEYS TOOLS-DIR OUT-DIR
scenario=view
. "$(dirname "$0")/script.sh" "$@"
title="Please tilt your Thinkpad."
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
position() { printf '(%s)\n' "$1" >"$root/hdaps/position"; }

mkdir "$root/hdaps" && mkdir -m 700 "$root/run"
printf '(500,500)\n' >"$root/hdaps/calibrate"
position 500,500
export TILTKEYS_HDAPS_ROOT=$root/hdaps TILTKEYS_INPUT=xtest XDG_RUNTIME_DIR=$root/run
export HOME=$root XDG_CONFIG_HOME=$root/config

. "$(dirname "$0")/held.sh"
"$tools/xkeylog" "$out/view-keys.log" &
pids+=($!)
keylog=$(xdotool search --sync --name "^tiltkeys X key log\$" | head -n 1)

"$tiltkeys" --view &
pid=$!
pids+=($pid)
window=$(xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
xdotool windowfocus --sync "$keylog"

geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

view() {
  local x y w h
  read -r x y w h <<<"$(geometry)"
  import -depth 8 -window root -crop "${w}x${h}+${x}+${y}" "$out/view.ppm"
  "$source_dir/tools/read-view" "$out/view.ppm"
}

# Waits up to 3 s for the map to show `dot DX DY FILL lit MARKS`, within 3 pixels.
expect_view() {
  local dx=$1 dy=$2 fill=$3 marks=$4 what=$5 seen= x y f m
  for _ in $(seq 15); do
    seen=$(view) || true
    read -r _ x y f _ m <<<"$seen"
    if [ -n "$y" ] && ((x - dx <= 3 && dx - x <= 3 && y - dy <= 3 && dy - y <= 3)) &&
      [ "$f" = "$fill" ] && [ "$m" = "$marks" ]; then
      pass "$what: $seen"
      return
    fi
    sleep 0.2
  done
  fail "$what: the map shows '$seen', not 'dot $dx $dy $fill lit $marks'"
}

# hdaps: x is the vertical tilt (x + 30: Up), y the horizontal one (y - 30: Right).
position 500,530
expect_view -30 0 filled left "the left edge down 30"
expect_held "Left " "the left edge down 30"
position 455,500
expect_view 0 45 filled down "the near edge down 45"
position 540,300
expect_view 80 -40 hollow right,up "beyond the map: clamped to its edge and hollow"
expect_held "Up Right " "beyond the map"
import -window root -crop "$(geometry | awk '{ print $3 "x" $4 "+" $1 "+" $2 }')" "$out/view-linux.png"
pass "screenshot in $out/view-linux.png"

position 500,530
expect_held "Left " "before pausing"
run() { "$tiltkeys" "$@" >/dev/null 2>&1 || fail "$*: exit status $?"; }
run --pause
expect_held "" "--pause"
position 530,500
expect_view 0 -30 filled none "paused: the map reads on and lights no mark"
[ "$(held)" = "" ] || fail "paused, tilted: held '$(held)'"
run --resume
expect_held "Up " "--resume"
pass "--pause: every key up at once, the map reads on; --resume: steering again"

# The Pause button, below the view: Quit (32 + 33), a gap of 8, the view (228), a gap of 8.
click_pause() {
  local x y w h
  read -r x y w h <<<"$(geometry)"
  xdotool mousemove $((x + 32 + 56)) $((y + 32 + 33 + 8 + 228 + 8 + 16)) click 1
  sleep 0.3
  xdotool windowfocus --sync "$keylog"
}
click_pause
expect_held "" "the Pause button clicked"
position 500,530
expect_view -30 0 filled none "paused by the button: the map reads on"
[ "$(held)" = "" ] || fail "paused by the button, tilted: held '$(held)'"
click_pause
expect_held "Left " "the Resume button clicked"
pass "the Pause button: every key up at once; clicked again, steering again"

strays() {
  local x y w h
  read -r x y w h <<<"$(geometry)"
  import -depth 8 -window root -crop "${w}x${h}+${x}+${y}" "$out/view.ppm"
  "$source_dir/tools/read-view" --strays "$out/view.ppm"
}
[ "$(strays)" = 0 ] || fail "the arrows' marks reach into the map: $(strays) pixels"

kill -TERM "$pid"
wait "$pid" || fail "tiltkeys --view ended with status $?"
expect_held "" "SIGTERM"
pass "SIGTERM with the view: exit status 0, no key held"

# Every key set's marks are the arrows' marks, their labels beside them: none reaches into the
# map, at rest or tilted.
for keys in wasd a,d,w,s kp4,kp6,kp8,kp2; do
  position 500,500
  "$tiltkeys" --view --keys "$keys" &
  pid=$!
  pids+=($pid)
  window=$(xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
  expect_view 0 0 filled none "--keys $keys at rest"
  [ "$(strays)" = 0 ] || fail "--keys $keys: the marks reach into the map at rest: $(strays) pixels"
  position 500,530
  expect_view -30 0 filled left "--keys $keys, the left edge down 30"
  [ "$(strays)" = 0 ] || fail "--keys $keys: the marks reach into the map tilted: $(strays) pixels"
  if [ "$keys" = wasd ]; then
    import -window root -crop "$(geometry | awk '{ print $3 "x" $4 "+" $1 "+" $2 }')" "$out/view-wasd.png"
  fi
  kill -TERM "$pid"
  wait "$pid" || fail "tiltkeys --view --keys $keys ended with status $?"
done
pass "--keys wasd, a,d,w,s and kp4,kp6,kp8,kp2: the arrows' marks, none in the map"
