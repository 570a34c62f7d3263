# The view (--view): screenshots of the window at a few tilts, read back from the pixels (the
# dot's place and fill, the lit marks), and pausing with a key held, from another start and with
# the Pause button clicked by the mouse.
source "$(dirname "$0")/lib.sh"

SHOT=$E2E_DIR/view-$E2E_PREFIX

# The window's outer rectangle on the screen, "L T W H".
window_rect() { wctl info "$TITLE" | awk '$1 == "window" { print $2, $3, $4, $5 }'; }

# What the map shows now, as tools/read-view reads it from a screenshot of the window.
view() {
  local l t w h
  read -r l t w h <<<"$(window_rect)"
  import -depth 8 -window root -crop "${w}x${h}+${l}+${t}" "$SHOT.ppm"
  "$E2E_SOURCE/tools/read-view" "$SHOT.ppm"
}

# Waits up to 3 s for the map to show `dot DX DY FILL lit MARKS`, within 3 pixels.
expect_view() {
  local dx=$1 dy=$2 fill=$3 marks=$4 what=$5 seen=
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

# The caption of the window's second button: Pause or Resume.
pause_caption() { wctl info "$TITLE" | awk '$1 == "child" && $2 == "Button" { b++; if (b == 2) print $7 }'; }

tilt 0 0
start_tiltkeys --view
start_keylog

# One pixel a count, with nothing tuned: a tilt that presses Left sits left of the centre.
tilt 30 0
expect_view -30 0 filled left "tilted 30 to the left edge"
tilt 0 -45
expect_view 0 45 filled down "tilted 45 to the near edge"
# Through level: a tilt straight across presses the other key with no release of the first
# (the Windows program's one event an axis), which the key log would show as both held.
tilt 0 0
expect_view 0 0 filled none "level"
tilt -200 40
expect_view 80 -40 hollow right,up "beyond the map: clamped to its edge and hollow"
cp "$SHOT.ppm" "$E2E_DIR/view-beyond-$E2E_PREFIX.ppm"
import -window root -crop "$(window_rect | awk '{ print $3 "x" $4 "+" $1 "+" $2 }')" \
  "$E2E_DIR/view-$E2E_PREFIX.png"
pass "screenshot in $E2E_DIR/view-$E2E_PREFIX.png"

tilt 0 0
expect_view 0 0 filled none "level again"
tilt 30 0
expect_ticks "tilted 30 with the view" "d25 u26 u28"

# The key events since line `from` of the log: "u25 u27 u26 u28 ".
events_since() { tail -n +$(($1 + 1)) "$KEYS" | awk '{ printf "%s%s ", substr($2, 1, 1), $3 }'; }

# `how` pauses (run as a command); every key goes up at once and nothing follows, the button
# says Resume and the map goes on reading; `resume` steers again.
expect_pause() {
  local how=$1 resume=$2 from taken seen
  from=$(wc -l <"$KEYS")
  $how
  sleep 0.3
  taken=$(wc -l <"$KEYS")
  sleep 0.7
  seen=$(events_since "$from")
  [[ "$seen" == *"u25 u27 u26 u28 " ]] && [ -z "$(events_since "$taken")" ] ||
    fail "$how: key events '$seen', not every key up once and nothing after"
  [ "$(pause_caption)" = Resume ] || fail "$how: the button says '$(pause_caption)', not Resume"
  tilt 0 30
  expect_view 0 -30 filled none "paused by $how, the map reads on and lights no mark"
  tilt 30 0
  $resume
  expect_ticks "after $how, then $resume" "d25 u26 u28"
  [ "$(pause_caption)" = Pause ] || fail "$resume: the button says '$(pause_caption)', not Pause"
  pass "$how: every key up at once, Resume; $resume: Left held again, Pause"
}

ask() {
  local status=0
  timeout 30 wine "$EXE" "$1" >>"$WINE_LOG" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$1 with tiltkeys running: exit status $status"
}
ask_pause() { ask --pause; }
ask_resume() { ask --resume; }

# The Pause button clicked, and then the Resume button that it has become; the key log takes
# the keyboard focus back after each, to see what the steering sends.
click() {
  wctl click "$TITLE" "$1" || fail "no $1 button"
  wctl focus "$KEYLOG_TITLE"
}
click_pause() { click Pause; }
click_resume() { click Resume; }

expect_pause ask_pause ask_resume
expect_pause click_pause click_resume

stop_keylog
stop_tiltkeys
