# Level again without a restart, pause and resume, and settings that last: tiltkeys.exe
# --level, --pause, --resume and --toggle reach the tiltkeys.exe that runs, or say in a box
# that none does; tiltkeys.conf in the prefix's APPDATA tunes the steering, and a bad line in
# it is a box that names the file and the line.
source "$(dirname "$0")/lib.sh"

# Tilted 30 to the left edge: Left held. --level makes that level, so Left is released; back
# where level was, the tilt is 30 the other way: Right.
tilt 30 0
start_tiltkeys
start_keylog
expect_ticks "tilted 30" "d25 u26 u28"
status=0
timeout 30 wine "$EXE" --level >>"$WINE_LOG" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "--level with tiltkeys running: exit status $status"
wctl wait tiltkeys 0 && fail "--level with tiltkeys running showed a box"
expect_ticks "after --level, tilted 30 is level" "u25 u27 u26 u28"
tilt 0 0
expect_ticks "back where level was before" "d27 u26 u28"
pass "--level: exit status 0, Left released, and the old level now holds Right"

# --pause: every key up at once, then nothing; --resume and a second --toggle steer again.
ask() {
  local status=0
  timeout 30 wine "$EXE" "$1" >>"$WINE_LOG" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$1 with tiltkeys running: exit status $status"
  if wctl wait tiltkeys 0; then fail "$1 with tiltkeys running showed a box"; fi
}
# The key events since line `from` of the log: "u25 u27 u26 u28 ".
events_since() { tail -n +$(($1 + 1)) "$KEYS" | awk '{ printf "%s%s ", substr($2, 1, 1), $3 }'; }
for pause in --pause --toggle; do
  from=$(wc -l <"$KEYS")
  ask "$pause"
  taken=$(wc -l <"$KEYS")
  sleep 1
  seen=$(events_since "$from")
  [[ "$seen" == *"d27 u26 u28 u25 u27 u26 u28 " ]] && [ -z "$(events_since "$taken")" ] ||
    fail "$pause: key events '$seen', not every key up once and nothing after"
  resume=$([ "$pause" = --pause ] && echo --resume || echo --toggle)
  ask "$resume"
  expect_ticks "after $pause, then $resume" "d27 u26 u28"
done
pass "--pause and --toggle: every key up at once and nothing for a second; --resume and --toggle: Right held again"
stop_keylog

# A tiltkeys.exe that is stopped does not answer: --level gives up within its bound, in a box.
stopped=$(pgrep -f 'tiltkeys\.exe$' | tr '\n' ' ')
[ -n "$stopped" ] || fail "no tiltkeys.exe process to stop"
kill -STOP $stopped
running=$TILTKEYS_PID
started=$(date +%s%N)
launch_tiltkeys --level
wctl wait tiltkeys 30 || { kill -CONT $stopped; fail "no box for --level to a stopped tiltkeys"; }
box=$(wctl info tiltkeys)
waited=$((($(date +%s%N) - started) / 1000000))
grep -q "The running tiltkeys does not answer, so nothing was levelled." <<<"$box" ||
  { kill -CONT $stopped; fail "the box does not say that it does not answer: $box"; }
wctl close tiltkeys
expect_exit 1 "--level to a stopped tiltkeys"
kill -CONT $stopped
pass "--level to a stopped tiltkeys: a box after ${waited} ms that says it does not answer, exit status 1"
TILTKEYS_PID=$running
stop_tiltkeys

for request in "--level level" "--toggle pause or resume"; do
  read -r action nothing <<<"$request"
  launch_tiltkeys "$action"
  wctl wait tiltkeys 30 || fail "no box titled tiltkeys for $action with none running"
  box=$(wctl info tiltkeys)
  grep -q "tiltkeys is not running, so there is nothing to $nothing." <<<"$box" ||
    fail "the box does not say that none runs: $box"
  wctl close tiltkeys
  expect_exit 1 "$action with none running"
  [ "$(requests create | wc -l)" -eq 0 ] || fail "$action opened the device"
  pass "$action with none running: a box that says so, exit status 1"
done

appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')")
[ -d "$appdata" ] || fail "the prefix's APPDATA is not a folder: $appdata"
mkdir -p "$appdata/tiltkeys"
settings=$appdata/tiltkeys/tiltkeys.conf
trap 'rm -f "$settings"; cleanup_scenario' EXIT

printf '\xEF\xBB\xBF# for the game\r\n--keys wasd\r\n' >"$settings"
tilt 30 30
start_tiltkeys
start_keylog
expect_ticks "tiltkeys.conf with --keys wasd, tilt 30 30" "d41 d57"
tilt -30 -30
expect_ticks "tiltkeys.conf with --keys wasd, tilt -30 -30" "d44 d53"
pass "tiltkeys.conf in APPDATA: --keys wasd steers with W A S D"
stop_keylog
stop_tiltkeys

printf -- '--keys wasd\n\n--dead-zone lots\n' >"$settings"
launch_tiltkeys
wctl wait tiltkeys 30 || fail "no box titled tiltkeys for a bad settings line"
box=$(wctl info tiltkeys)
grep -qF 'tiltkeys\tiltkeys.conf:3: --dead-zone takes a whole number of counts' <<<"$box" &&
  grep -q "usage: tiltkeys" <<<"$box" || fail "the box does not name the file and the line: $box"
wctl wait "$TITLE" 0 && fail "the main window appeared"
wctl close tiltkeys
expect_exit 2 "a bad settings line"
[ "$(requests create | wc -l)" -eq 0 ] || fail "a bad settings line opened the device"
pass "a bad line in tiltkeys.conf: a box naming the file and line 3, exit status 2"

# The file gives defaults: --mouse on the command line replaces its keys (and --pulse, which
# only fits them), where before the two were a usage error.
printf -- '--keys wasd\r\n--pulse\r\n' >"$settings"
tilt 30 30
start_tiltkeys --mouse
start_keylog
sleep 1
wctl wait tiltkeys 0 && fail "--mouse over the file's --keys wasd: a box"
[ ! -s "$KEYS" ] || fail "--mouse over the file's --keys wasd sent keys: $(head -n 3 "$KEYS" | tr '\n' ';')"
stop_keylog
stop_tiltkeys
tilt 0 0
pass "--mouse on the command line over --keys wasd and --pulse in tiltkeys.conf: the pointer, no key"

# What --config reads is a regular file: a folder is a usage error at once.
launch_tiltkeys --config 'C:\windows'
wctl wait tiltkeys 30 || fail "no box for --config with a folder"
box=$(wctl info tiltkeys)
grep -qF 'C:\windows: not a regular file' <<<"$box" || fail "--config with a folder: $box"
wctl close tiltkeys
expect_exit 2 "--config with a folder"
pass "--config with a folder: a box that says it is not a regular file, exit status 2"
