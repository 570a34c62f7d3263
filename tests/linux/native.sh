# The native tiltkeys end to end on a private X server (run under xvfb-run): its command line
# and start-up failures, its window and a screenshot, the libraries it loads, tilt from a fake
# hdaps folder turned into XTest key events in a native window that has the focus, every way
# of ending it (Quit, a window manager's close, SIGTERM, SIGINT) with no key left held, --level
# and a second start reaching the tiltkeys that runs, the settings file, and tilt from IIO
# accelerometers on a umockdev testbed that come and go while it runs.
#
#   native.sh TILTKEYS TOOLS-DIR OUT-DIR
scenario=native
. "$(dirname "$0")/script.sh" "$@"
title="Please tilt your Thinkpad."
keys=$out/xkeys.log
# In place, as sysfs changes: tiltkeys keeps the file open and reads it again from the start.
position() { printf '(%s)\n' "$1" >"$root/position"; }

printf '(500,500)\n' >"$root/calibrate"
position 500,500
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest
# The user's own folders, as a desktop session gives them: for the one tiltkeys that runs, and
# for the settings.
mkdir -m 700 "$root/run" "$root/config"
export XDG_RUNTIME_DIR=$root/run XDG_CONFIG_HOME=$root/config

# A usage error as command-line tools give it: "tiltkeys: WHAT", then where to read more.
usage_error() {
  local what=$1
  [ "$status" -eq 2 ] && [ -z "$stdout" ] && [ "$(wc -l <"$out/stderr")" -eq 2 ] &&
    [ "$(head -n 1 "$out/stderr")" = "tiltkeys: $what" ] &&
    [ "$(tail -n 1 "$out/stderr")" = "Try 'tiltkeys --help' for more information." ]
}

# Runs tiltkeys with the arguments given; sets status, stdout and stderr.
run() {
  status=0
  "$@" >"$out/stdout" 2>"$out/stderr" || status=$?
  stdout=$(cat "$out/stdout")
  stderr=$(cat "$out/stderr")
}

run env -u DISPLAY -u WAYLAND_DISPLAY "$tiltkeys"
[ "$status" -eq 1 ] || fail "no display: exit status $status, not 1 ($stderr)"
[ "$stderr" = "tiltkeys: cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)" ] ||
  fail "no display: standard error is not the one line: $stderr"
pass "no display: one line on standard error, exit status 1"

run "$tiltkeys" --version
[ "$status" -eq 0 ] && [[ "$stdout" =~ ^tiltkeys\ [0-9]+\.[0-9]+\.[0-9]+$ ]] && [ -z "$stderr" ] ||
  fail "--version: status $status, '$stdout' '$stderr'"
run "$tiltkeys" --help
[ "$status" -eq 0 ] && grep -q "^usage: tiltkeys" <<<"$stdout" && grep -q TILTKEYS_INPUT <<<"$stdout" &&
  grep -q TILTKEYS_HDAPS_ROOT <<<"$stdout" || fail "--help: status $status, '$stdout'"
status=0
"$tiltkeys" --help >/dev/full 2>"$out/stderr" || status=$?
[ "$status" -eq 1 ] && [ "$(cat "$out/stderr")" = "tiltkeys: cannot write the help to standard output: No space left on device" ] ||
  fail "--help to a full disk: status $status, '$(cat "$out/stderr")'"
run "$tiltkeys" --frobnicate
usage_error "unknown option '--frobnicate'" || fail "unknown option: status $status, '$stderr'"
run "$tiltkeys" --dead-zone 30 -- --pulse
usage_error "'--pulse' is not an option, and tiltkeys takes nothing else" ||
  fail "an argument after --: status $status, '$stderr'"
pass "--version, --help exit 0 (1, with one line, where standard output is full); an unknown option is its line, the pointer to --help and exit status 2"
run "$tiltkeys" --pulse --keys a,d,w
[ "$status" -eq 2 ] && [ "$(wc -l <"$out/stderr")" -eq 2 ] &&
  grep -q "^tiltkeys: --keys takes arrows, wasd or four key names" <<<"$stderr" ||
  fail "a bad --keys: status $status, '$stderr'"
run "$tiltkeys" --scan-codes --dead-zone 30 --list-sensors
[ "$status" -eq 2 ] && [ "$(wc -l <"$out/stderr")" -eq 2 ] &&
  grep -q "^tiltkeys: --scan-codes is for the Windows program: on Linux, uinput and XTest" \
    <<<"$stderr" || fail "--scan-codes: status $status, '$stderr'"
run "$tiltkeys" --help
! grep -q -- "--scan-codes" <<<"$stdout" || fail "--help lists --scan-codes, which Linux refuses"
pass "a bad steering option is one line and exit status 2; so is --scan-codes, which says why"
run "$tiltkeys" --sensor "$root/nothing"
[ "$status" -eq 2 ] && grep -q "is neither hdaps, iio nor the folder of an IIO accelerometer" <<<"$stderr" ||
  fail "--sensor with a folder that is not a sensor: status $status, '$stderr'"
run "$tiltkeys" --mount-matrix "1, 0, 0; 0, 1, 0"
[ "$status" -eq 2 ] && [ "$(wc -l <"$out/stderr")" -eq 2 ] &&
  grep -q "^tiltkeys: --mount-matrix '1, 0, 0; 0, 1, 0' is not a 3 × 3 matrix" <<<"$stderr" ||
  fail "a malformed --mount-matrix: status $status, '$stderr'"
pass "a wrong --sensor and a malformed --mount-matrix are usage errors, exit status 2"

# Started without a terminal (from the desktop), its own lines on standard error are also
# desktop notifications, through notify-send; from a terminal, they are not.
mkdir -p "$root/bin"
printf '#!/bin/sh\nprintf "%%s|" "$@" >>"%s"\necho >>"%s"\n' "$root/notices" "$root/notices" >"$root/bin/notify-send"
chmod +x "$root/bin/notify-send"
run env PATH="$root/bin:$PATH" "$tiltkeys" --frobnicate
usage_error "unknown option '--frobnicate'" &&
  [ "$(cat "$root/notices")" = "--app-name=tiltkeys|--|tiltkeys|unknown option '--frobnicate'|" ] ||
  fail "a usage error without a terminal: status $status, '$stderr', notices '$(cat "$root/notices" 2>/dev/null)'"
: >"$root/notices"
run env PATH="$root/bin:$PATH" "$tiltkeys" --level
[ "$status" -eq 1 ] && [ "$(cat "$root/notices")" = "--app-name=tiltkeys|--|tiltkeys|nothing to level: no tiltkeys is running for this user|" ] ||
  fail "--level without a terminal: status $status, '$stderr', notices '$(cat "$root/notices")'"
: >"$root/notices"
script -qec "env PATH='$root/bin:$PATH' '$tiltkeys' --frobnicate" /dev/null >"$out/stdout" 2>&1 || true
grep -q "unknown option '--frobnicate'" "$out/stdout" && [ ! -s "$root/notices" ] ||
  fail "a usage error at a terminal: '$(cat "$out/stdout")', notices '$(cat "$root/notices")'"
pass "without a terminal, a usage error and 'nothing to level' are also notifications; at a terminal, not"

# The X server gone while it runs: one line, exit status 1.
lost_display=$("$(dirname "$0")/../../tools/start-xvfb.sh" "$root/xvfb.pid")
DISPLAY=$lost_display "$tiltkeys" 2>"$out/lost-stderr" &
lost_pid=$!
DISPLAY=$lost_display xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null
kill "$(cat "$root/xvfb.pid")"
status=0
timeout 10 tail --pid="$lost_pid" -f /dev/null || fail "the display lost: still running"
wait "$lost_pid" || status=$?
[ "$status" -eq 1 ] && [ "$(cat "$out/lost-stderr")" = "tiltkeys: lost the display $lost_display" ] ||
  fail "the display lost: status $status, '$(cat "$out/lost-stderr")'"
pass "the display lost while running: one line, exit status 1"

start() {
  "$tiltkeys" "$@" &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
}

expect_exit_0() {
  local status=0
  timeout 10 tail --pid="$pid" -f /dev/null || fail "$1: still running"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
  pass "$1: exit status 0"
}

. "$(dirname "$0")/held.sh"

: >"$keys"
"$tools/xkeylog" "$keys" &
pids+=($!)
keylog=$(xdotool search --sync --name "^tiltkeys X key log\$" | head -n 1)

start
# The first GLX client of this X server: a GL probe would show here.
gl=$(grep -oE '[^/]*lib(GL|GLX|EGL|LLVM|gallium|glapi)[^ ]*\.so[^ ]*' "/proc/$pid/maps" | sort -u | tr "\n" " " || true)
[ -z "$gl" ] || fail "GL libraries loaded for a window that draws no GL: $gl"
pass "no GL library loaded"
geometry=$(xwininfo -id "$window")
grep -q "Absolute upper-left X:  930" <<<"$geometry" || fail "not at x 930: $geometry"
grep -q "Absolute upper-left Y:  144" <<<"$geometry" || fail "not at y 144: $geometry"
width=$(awk '/Width:/ { print $2 }' <<<"$geometry")
((width >= 208)) || fail "not at least 208 wide: $geometry"
grep -q "Height: 109" <<<"$geometry" || fail "not 109 high: $geometry"
pass "window at 930,144, ${width}x109 (208 wide, or wider for its label's text)"
sleep 0.5
import -window root -crop "${width}x109+930+144" "$out/tiltkeys-linux.png"
pass "screenshot in $out/tiltkeys-linux.png"
# The label's text, in the band above the button, ends clear of the window's right edge.
label_clear() {
  local shot=$1 width=$2 what=$3 right
  right=$(convert "$shot" +repage -crop "${width}x30+0+0" +repage -fuzz 10% -trim -format '%[fx:page.x+w]' info:)
  ((right > 100 && right <= width - 8)) ||
    fail "$what: the label's text reaches column $right of $width: clipped"
  pass "$what: the label's text ends at column $right of $width, unclipped"
}
label_clear "$out/tiltkeys-linux.png" "$width" "the label at GTK's font"

# A key held is one press, then nothing but the X server's own repeats until its release, as
# the server's XInput 2 device events show (a repeat is flagged there).
xdotool windowfocus --sync "$keylog"
position 530,470  # x +30: vertical, Up; y -30: horizontal, Right
sleep 1.5
presses=$(sort "$keys" | uniq -c | tr '\n' ';')
[ "$(grep -c '^press Right$' "$keys")" = 1 ] && [ "$(grep -c '^press Up$' "$keys")" = 1 ] ||
  fail "tilted for 1.5 s, not one press each of Right and Up: $presses"
grep -q '^release' "$keys" && fail "a release while tilted: $presses"
grep -vqE "^(press|repeat) (Right|Up)$" "$keys" && fail "other keys while tilted: $presses"
pass "tilt holds Right and Up: one press each, then only the server's repeats ($presses)"
: >"$keys"
position 500,500
sleep 1
# The reading is a tick old when it steers: a last repeat of each key may come before.
events=$(tr '\n' ' ' <"$keys")
[ "$(tail -n 2 "$keys" | sort | tr '\n' ' ')" = "release Right release Up " ] &&
  [ "$(wc -l <"$keys")" -le 6 ] || fail "level should release each held key, last: $events"
pass "level releases both, and then nothing more"
kill -TERM "$pid"
expect_exit_0 "SIGTERM at rest"
GDK_DPI_SCALE=1.5 start
geometry=$(xwininfo -id "$window")
scaled=$(awk '/Width:/ { print $2 }' <<<"$geometry")
sleep 0.5
import -window root -crop "${scaled}x109+930+144" "$out/tiltkeys-linux-dpi-1.5.png"
label_clear "$out/tiltkeys-linux-dpi-1.5.png" "$scaled" "GDK_DPI_SCALE=1.5"
kill -TERM "$pid"
expect_exit_0 "SIGTERM, GDK_DPI_SCALE=1.5"

# Tuned for a game: W A S D instead of the arrows.
start --keys wasd
xdotool windowfocus --sync "$keylog"
: >"$keys"
position 530,470  # Up and Right: W and D
sleep 1
counts=$(sort "$keys" | uniq -c)
[ "$(grep -c '^press d$' "$keys")" = 1 ] && [ "$(grep -c '^press w$' "$keys")" = 1 ] &&
  ! grep -vqE "^(press|repeat) (d|w)$" "$keys" || fail "--keys wasd: $(tr '\n' ';' <<<"$counts")"
: >"$keys"
position 500,500
sleep 1
[ "$(tail -n 2 "$keys" | sort | tr '\n' ' ')" = "release d release w " ] &&
  [ "$(wc -l <"$keys")" -le 6 ] || fail "--keys wasd, level: $(tr '\n' ' ' <"$keys")"
kill -TERM "$pid"
expect_exit_0 "--keys wasd"
pass "--keys wasd: tilt holds D and W, level releases them"

# --pulse: at half of the full tilt (40 of 80 counts) a press on every other tick, some 20 in
# 2 s; at the full tilt the key is down on every tick: held, one press and no release.
presses_in_2s() {
  position "$1"
  sleep 0.5
  : >"$keys"
  sleep 2
  grep -c "^press Up$" "$keys" || true
}
start --pulse
xdotool windowfocus --sync "$keylog"
half=$(presses_in_2s 540,500)
position 500,500
sleep 0.5
full=$(presses_in_2s 580,500)
full_releases=$(grep -c "^release Up$" "$keys" || true)
position 500,500
kill -TERM "$pid"
expect_exit_0 "--pulse"
((half >= 12 && half <= 28 && full == 0 && full_releases == 0)) ||
  fail "--pulse: $half presses of Up in 2 s at half tilt; at full tilt $full presses and $full_releases releases after the first"
pass "--pulse: $half presses of Up in 2 s at half tilt; at full tilt held, with no press or release after the first"

# Ends a tilted tiltkeys with `how` and checks that it left no key down behind it.
end_tilted() {
  local name=$1
  shift
  start
  xdotool windowfocus --sync "$keylog"
  position 530,470
  expect_held "Up Right " "$name: tilt"
  "$@"
  expect_exit_0 "$name"
  [ -z "$(held)" ] || fail "$name: keys still down after the exit: $(held)"
  xdotool windowfocus --sync "$keylog"
  : >"$keys"
  sleep 1
  [ ! -s "$keys" ] || fail "$name: key events after the exit: $(sort "$keys" | uniq -c | tr '\n' ';')"
  pass "$name while tilted: no key down after the exit, and no key event"
  position 500,500
}

quit() {
  read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
  xdotool mousemove $((x + 32 + 56)) $((y + 32 + 16)) click 1
}
wm_close() { "$tools/xclose" "$window"; }
signal() { kill "-$1" "$pid"; }
end_tilted "Quit" quit
end_tilted "window manager's close" wm_close
end_tilted "SIGTERM" signal TERM
end_tilted "SIGINT" signal INT

# SIGKILL cannot be caught: the X server keeps the killed one's keys down. The next start
# releases them.
start
xdotool windowfocus --sync "$keylog"
position 530,470
expect_held "Up Right " "SIGKILL: tilt"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
sleep 0.5
[ "$(held)" = "Up Right " ] || fail "after SIGKILL the X server holds '$(held)', not the killed one's keys"
position 500,500
start
expect_held "" "a start after a SIGKILL"
kill -TERM "$pid"
expect_exit_0 "the start after a SIGKILL"
pass "SIGKILL while tilted leaves Up and Right down in the X server; the next start releases them"

# --level: the tiltkeys that runs takes the present position as level.
run "$tiltkeys" --level
[ "$status" -eq 1 ] && [ -z "$stdout" ] &&
  [ "$stderr" = "tiltkeys: nothing to level: no tiltkeys is running for this user" ] ||
  fail "--level with none running: status $status, '$stderr'"
pass "--level with none running: one line on standard error, exit status 1"
start
xdotool windowfocus --sync "$keylog"
position 530,500
expect_held "Up " "tilted before --level"
run "$tiltkeys" --level
[ "$status" -eq 0 ] && [ -z "$stdout$stderr" ] || fail "--level: status $status, '$stderr'"
expect_held "" "after --level, the tilt it was taken at"
position 500,500
expect_held "Down " "the old level, after --level"
position 530,500
expect_held "" "back at the new level"
pass "--level: exit status 0; the tilt it was taken at is level, and the old level holds Down"

# --pause, --resume and --toggle: the tiltkeys that runs lets go of its keys at once and reads
# on (a level while paused is taken), then steers again.
mkdir -m 700 "$root/nobody"
run env XDG_RUNTIME_DIR="$root/nobody" "$tiltkeys" --pause
[ "$status" -eq 1 ] && [ "$stderr" = "tiltkeys: nothing to pause: no tiltkeys is running for this user" ] ||
  fail "--pause with none running: status $status, '$stderr'"
run "$tiltkeys" --toggle --dead-zone 30
usage_error "--toggle asks the tiltkeys that runs, which keeps its own options: give it alone" ||
  fail "--toggle with an option: status $status, '$stderr'"
position 500,500
expect_held "Down " "before --pause"
run "$tiltkeys" --pause
[ "$status" -eq 0 ] && [ -z "$stdout$stderr" ] || fail "--pause: status $status, '$stderr'"
expect_held "" "paused"
position 530,470
sleep 0.5
[ "$(held)" = "" ] || fail "paused, tilted: held '$(held)'"
run "$tiltkeys" --level
[ "$status" -eq 0 ] || fail "--level while paused: status $status, '$stderr'"
sleep 0.3  # the level is the position of the next reading
run "$tiltkeys" --resume
[ "$status" -eq 0 ] && [ -z "$stdout$stderr" ] || fail "--resume: status $status, '$stderr'"
position 560,470
expect_held "Up " "resumed, with the level taken while paused"
run "$tiltkeys" --toggle
expect_held "" "--toggle while steering"
run "$tiltkeys" --toggle
expect_held "Up " "--toggle while paused"
position 530,500
sleep 0.3
run "$tiltkeys" --level
sleep 0.3
expect_held "" "levelled again where it was"
pass "--pause releases at once and reads on, a level while paused is taken, --resume and --toggle steer again; none running or with an option: one line"

# Another start shows the window of the one that runs, and ends: one steers, not two.
xdotool windowunmap --sync "$window"
run "$tiltkeys" --keys wasd
[ "$status" -eq 0 ] && [ "$stderr" = "tiltkeys: tiltkeys already runs for this user; its window is shown; the options given here were not applied" ] ||
  fail "a second start: status $status, '$stderr'"
xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null
kill -0 "$pid" || fail "the first tiltkeys ended"
position 530,500
expect_held "" "the first still steers with its own level"
position 500,500
expect_held "Down " "the first still steers with the arrows"
position 530,500
pass "a second start: its window shown again, exit status 0, the first steers on alone"
# A tiltkeys that is stopped (SIGSTOP) does not answer: each request gives up within its second,
# however many come; none of them is carried out once it goes on, and it takes new ones again.
position 500,500
expect_held "Down " "before the requests to a stopped tiltkeys"
kill -STOP "$pid"
for attempt in 1 2 3 4 5 6 7 8; do
  status=0
  timeout 5 "$tiltkeys" --level >"$out/stdout" 2>"$out/stderr" || status=$?
  [ "$status" -eq 1 ] &&
    [ "$(cat "$out/stderr")" = "tiltkeys: nothing to level: the running tiltkeys does not answer" ] ||
    fail "--level $attempt to a stopped tiltkeys: status $status, '$(cat "$out/stderr")'"
done
status=0
timeout 5 "$tiltkeys" --toggle >"$out/stdout" 2>"$out/stderr" || status=$?
[ "$status" -eq 1 ] || fail "--toggle to a stopped tiltkeys: status $status, '$(cat "$out/stderr")'"
kill -CONT "$pid"
sleep 0.5
expect_held "Down " "the requests that gave up, once it goes on: no level, no pause"
run "$tiltkeys" --level
[ "$status" -eq 0 ] && [ -z "$stderr" ] || fail "--level once it goes on: status $status, '$stderr'"
expect_held "" "levelled once it goes on"
pass "--level and --toggle to a stopped tiltkeys: 'does not answer' and exit status 1, each within its bound, never carried out later; taken once it goes on"
kill -TERM "$pid"
expect_exit_0 "SIGTERM after --level"
[ ! -e "$XDG_RUNTIME_DIR/tiltkeys.socket" ] || fail "the socket is left after the exit"
pass "the socket is removed at the exit"

# A runtime folder that cannot hold the socket: said once; the program runs, unreachable.
long=$root/$(printf 'x%.0s' $(seq 120))
mkdir -p "$long"
XDG_RUNTIME_DIR=$long start 2>"$out/run-stderr"
sleep 0.5
[ "$(cat "$out/run-stderr")" = "tiltkeys: XDG_RUNTIME_DIR is too long for a socket's path ($long): this tiltkeys runs, but --level and another start cannot find it" ] ||
  fail "a long XDG_RUNTIME_DIR: '$(cat "$out/run-stderr")'"
run env XDG_RUNTIME_DIR="$long" "$tiltkeys" --level
[ "$status" -eq 1 ] && [ "$stderr" = "tiltkeys: nothing to level: XDG_RUNTIME_DIR is too long for a socket's path, so no tiltkeys that runs can be reached" ] ||
  fail "--level with a long XDG_RUNTIME_DIR: status $status, '$stderr'"
kill -TERM "$pid"
expect_exit_0 "a long XDG_RUNTIME_DIR"
XDG_RUNTIME_DIR=/proc start 2>"$out/run-stderr"
sleep 0.5
grep -qx "tiltkeys: cannot use XDG_RUNTIME_DIR, /proc: .*: this tiltkeys runs, but --level and another start cannot find it" "$out/run-stderr" ||
  fail "an XDG_RUNTIME_DIR that cannot be written: '$(cat "$out/run-stderr")'"
kill -TERM "$pid"
expect_exit_0 "an XDG_RUNTIME_DIR that cannot be written"
pass "an XDG_RUNTIME_DIR too long or not writable: one line, and the program runs"

# The settings file, read at start; the command line wins.
mkdir -p "$root/config/tiltkeys"
settings=$root/config/tiltkeys/tiltkeys.conf
printf '# racing\n--keys wasd\n' >"$settings"
run "$tiltkeys" --list-sensors
[ "$status" -eq 0 ] && [ "$(head -n 1 "$out/stdout")" = "Settings: $settings (read)." ] ||
  fail "--list-sensors does not name the settings read: $stdout"
run "$tiltkeys" --help
grep -qxF "Settings: $settings (read)." <<<"$stdout" || fail "--help does not name the settings read"
start
xdotool windowfocus --sync "$keylog"
position 530,470  # Up and Right: W and D
expect_held "w d " "--keys wasd from the settings file"
position 500,500
expect_held "" "--keys wasd from the settings file, level"
kill -TERM "$pid"
expect_exit_0 "the settings file's keys"
start --keys arrows
xdotool windowfocus --sync "$keylog"
position 530,470
expect_held "Up Right " "--keys arrows over the settings file's wasd"
position 500,500
kill -TERM "$pid"
expect_exit_0 "the command line over the settings file"
printf -- '--keys wasd\n--frobnicate\n' >"$settings"
run "$tiltkeys"
usage_error "$settings:2: unknown option '--frobnicate'" ||
  fail "a bad settings line: status $status, '$stderr'"
run "$tiltkeys" --help
[ "$status" -eq 0 ] && grep -q "^usage: tiltkeys" <<<"$stdout" &&
  grep -qxF "Settings: $settings (not used: $settings:2: unknown option '--frobnicate')." <<<"$stdout" &&
  [ "$stderr" = "tiltkeys: warning: the settings are not used: $settings:2: unknown option '--frobnicate'" ] ||
  fail "--help with a bad settings file: status $status, '$stderr'"
printf -- '--sensor %s\n' "$root/nothing" >"$settings"
run "$tiltkeys"
usage_error "$settings:1: --sensor: the sensor '$root/nothing' is neither hdaps, iio nor the folder of an IIO accelerometer" ||
  fail "a bad --sensor line: status $status, '$stderr'"
printf -- '--keys wasd\n--pulse\n--hysteresis 2\n' >"$settings"
run "$tiltkeys" --mouse --list-sensors
[ "$status" -eq 0 ] && [ "$(tail -n 1 "$out/stdout")" = "pointer: XTest (uinput: not tried)" ] ||
  fail "--mouse over the settings file's keys: status $status, '$stderr'"
rm "$settings"
pass "the settings file: its keys steer, the command line wins, --mouse replaces its keys, a bad line is named, exit status 2; --help answers all the same"

# What --config reads: a regular file of at most 64 KiB, nothing that could hang or grow.
mkfifo "$root/fifo"
for file in /dev/zero "$root/fifo" "$root"; do
  status=0
  timeout 10 "$tiltkeys" --config "$file" >"$out/stdout" 2>"$out/stderr" || status=$?
  stdout=$(cat "$out/stdout")
  stderr=$(cat "$out/stderr")
  usage_error "$file: not a regular file" || fail "--config $file: status $status, '$stderr'"
done
head -c 70000 /dev/zero | tr '\0' '\n' >"$root/large.conf"
run "$tiltkeys" --config "$root/large.conf"
usage_error "$root/large.conf: larger than 64 KiB" || fail "a large --config: status $status, '$stderr'"
pass "--config of /dev/zero, a FIFO, a folder or a file over 64 KiB: a usage error at once"

# TILTKEYS_INPUT: in any case; anything else is a usage error.
run env TILTKEYS_INPUT=XTest "$tiltkeys" --list-sensors
[ "$status" -eq 0 ] && [ "$(tail -n 1 "$out/stdout")" = "keys: XTest (uinput: not tried)" ] ||
  fail "TILTKEYS_INPUT=XTest: status $status, '$(tail -n 1 "$out/stdout")' '$stderr'"
run env TILTKEYS_INPUT=usb "$tiltkeys"
usage_error "TILTKEYS_INPUT is 'usb': uinput, xtest, or unset for either" ||
  fail "TILTKEYS_INPUT=usb: status $status, '$stderr'"
pass "TILTKEYS_INPUT=XTest is xtest; TILTKEYS_INPUT=usb is a usage error"

# --mouse: the pointer moves the way of the tilt, 48 × 30 / 60 = 24 pixels in 50 ms at 50
# counts, and stays still when level; here through XTest, as uinput cannot be opened. It moves
# for the time that passes, whatever the readings: held a second, about 20 × 24 pixels.
pointer() { xdotool getmouselocation | awk '{ sub("x:", "", $1); sub("y:", "", $2); print $1, $2 }'; }
# Whether DISTANCE is what PIXELS in 50 ms go in the second that the tilt was held, give or
# take the time that the tilt takes to arrive and to go.
carried() {
  awk -v p="$1" -v d="$2" 'BEGIN { exit !(d >= p * 20 * 0.85 && d <= p * 20 * 1.4) }' ||
    { echo "$2 pixels, not about 20 × $1" >&2; return 1; }
}
run "$tiltkeys" --mouse --list-sensors
[ "$(tail -n 1 "$out/stdout")" = "pointer: XTest (uinput: not tried)" ] ||
  fail "--mouse --list-sensors: $(tail -n 1 "$out/stdout")"
run "$tiltkeys" --mouse --keys wasd
usage_error "--mouse replaces the keys: it does not go with --keys" ||
  fail "--mouse with --keys: status $status, '$stderr'"
run env TILTKEYS_INPUT=uinput "$tiltkeys" --gamepad
[ "$status" -eq 1 ] && [ "$(wc -l <"$out/stderr")" -eq 1 ] &&
  grep -q "^tiltkeys: --gamepad needs uinput: /dev/uinput: " <<<"$stderr" ||
  fail "--gamepad without uinput: status $status, '$stderr'"
start --mouse
xdotool mousemove --sync 1000 500
sleep 0.5
[ "$(pointer)" = "1000 500" ] || fail "--mouse, level: the pointer moved to $(pointer)"
position 500,550 # y +50: the tilt that holds Left
sleep 1
read -r x y < <(pointer)
position 500,500
((y == 500 && x < 1000 - 15 * 24)) && carried 24 $((1000 - x)) ||
  fail "--mouse, left edge down by 50 counts: the pointer went from 1000 500 to $x $y"
sleep 0.3
read -r x y < <(pointer)
sleep 1
[ "$(pointer)" = "$x $y" ] || fail "--mouse, level again: the pointer moved from $x $y to $(pointer)"
position 470,500 # x -30: the tilt that holds Down, 10 past the dead zone: 8 pixels in 50 ms
sleep 1
read -r x2 y2 < <(pointer)
position 500,500
((x2 == x && y2 > y + 15 * 8)) && carried 8 $((y2 - y)) ||
  fail "--mouse, near edge down by 30 counts: the pointer went from $x $y to $x2 $y2"
kill -TERM "$pid"
expect_exit_0 "--mouse"
pass "--mouse: 24 pixels in 50 ms left at 50 counts, 8 down at 30, for the time held; still when level"

# --stick-floor 50 --curve 2.0 --axes horizontal: one count past the dead zone, half the speed
# at once, 48 × (0.5 + 0.5 / 60²) = 24 pixels a tick rather than 0.8; a pitch moves nothing.
start --mouse --stick-floor 50 --curve 2.0 --axes horizontal
xdotool mousemove --sync 1000 500
sleep 0.5
position 500,521
sleep 1
read -r x y < <(pointer)
position 500,500
((y == 500 && x < 1000 - 15 * 24)) && carried 24 $((1000 - x)) ||
  fail "--stick-floor 50, left edge down by 21 counts: the pointer went from 1000 500 to $x $y"
sleep 0.3
read -r x y < <(pointer)
position 450,500 # the tilt that holds Down, 30 past the dead zone
sleep 1
read -r x2 y2 < <(pointer)
position 500,500
[ "$x2 $y2" = "$x $y" ] || fail "--axes horizontal, pitched by 50: the pointer moved from $x $y to $x2 $y2"
kill -TERM "$pid"
expect_exit_0 "--mouse --stick-floor 50"
pass "--mouse --stick-floor 50 --curve 2.0 --axes horizontal: 24 pixels a tick at 21 counts; a pitch moves nothing"

# IIO accelerometers on a umockdev testbed (sysfs and udev), where there is no hdaps: the
# display's, whose udev property swaps the chip's X and Y (a reflection, as the hardware
# database writes many), then the base's, added and removed while tiltkeys runs.
fake_iio=$(cd "$(dirname "$0")/../.." && pwd)/tools/linux/fake_iio.py
export TILTKEYS_HDAPS_ROOT=$root/no-hdaps
commands=$root/iio-commands
mkfifo "$commands"
umockdev-wrapper "$fake_iio" "$commands" >"$out/fake_iio.out" 2>"$out/fake_iio.err" &
fake_pid=$!
pids+=("$fake_pid")
exec 3>"$commands"
iio() { echo "$*" >&3; }
iio add iio:device0 "0,_1,_0;_1,_0,_0;_0,_0,_1" accel-display 0 0 1000
iio run "$tiltkeys"
for _ in $(seq 50); do
  pid=$(head -n 1 "$out/fake_iio.out" 2>/dev/null || true)
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || fail "IIO: tiltkeys did not start on the testbed: $(cat "$out/fake_iio.err")"
xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null
xdotool windowfocus --sync "$keylog"
# The chip's counts for a pose of the device: through the proper rotation that the matrix's
# X and Y rows give, x and y swapped and z turned over.
iio raw iio:device0 0 -174 985 # left edge down by 10°
expect_held "Left " "IIO with udev's swapped axes, left edge down"
iio raw iio:device0 174 0 985 # far edge down
expect_held "Up " "IIO with udev's swapped axes, far edge down"
iio raw iio:device0 0 0 1000
expect_held "" "IIO, level"
pass "IIO with udev's swapped axes: left edge down holds Left, far edge down Up, level releases them"

iio add iio:device1 - accel-base 0 0 -1000 # no matrix: lying flat, face up
sleep 1
iio raw iio:device1 174 0 -985 # right edge down
expect_held "Right " "the base's accelerometer, added while running"
iio remove iio:device1
expect_held "" "the base's accelerometer removed"
iio raw iio:device0 0 174 985 # the display's again: right edge down
expect_held "Right " "the display's accelerometer after the base's went"
iio raw iio:device0 0 0 1000
expect_held "" "the display's, level"
pass "IIO: one added while running takes over, and when removed its keys are released"
iio stop
exec 3>&-
status=0
wait "$fake_pid" || status=$?
[ "$status" -eq 0 ] || fail "IIO: tiltkeys ended with status $status"
pass "IIO: SIGTERM, exit status 0"

# An hdaps folder whose position is a FIFO: no sensor, said so, and no hang: the program
# starts, and SIGTERM ends it within a second.
mkdir -p "$root/fifo-hdaps" "$root/fifo-run" && chmod 700 "$root/fifo-run"
printf '(500,500)\n' >"$root/fifo-hdaps/calibrate"
mkfifo "$root/fifo-hdaps/position"
run env TILTKEYS_HDAPS_ROOT="$root/fifo-hdaps" TILTKEYS_SENSOR=hdaps timeout 5 "$tiltkeys" --list-sensors
grep -qx "hdaps $root/fifo-hdaps: not an hdaps folder: position is not a regular file" <<<"$stdout" &&
  grep -qx "steering with: nothing (--sensor hdaps, and hdaps $root/fifo-hdaps: not an hdaps folder: position is not a regular file)" <<<"$stdout" ||
  fail "a FIFO position, --list-sensors: status $status, '$stdout'"
TILTKEYS_HDAPS_ROOT=$root/fifo-hdaps XDG_RUNTIME_DIR=$root/fifo-run "$tiltkeys" 2>"$out/fifo-stderr" &
pid=$!
xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null
kill -TERM "$pid"
ended=0
for _ in $(seq 10); do
  kill -0 "$pid" 2>/dev/null || { ended=1; break; }
  sleep 0.1
done
[ "$ended" -eq 1 ] || fail "a FIFO position: SIGTERM did not end it within a second"
wait "$pid" || fail "a FIFO position: exit status $?"
pass "an hdaps position that is a FIFO: said by --list-sensors, no hang, SIGTERM ends it within a second"
