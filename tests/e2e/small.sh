# On a screen of 1024 x 768, the size of many machines with this accelerometer: the window,
# which a larger screen shows at 930,144, opens wholly on it, with the view too; and the help's
# box, with a bad settings file's note, fits it. A private X server of that size, and a
# wineserver of its own, so that the other scenarios keep theirs.
source "$(dirname "$0")/lib.sh"

small_pid=
finish() {
  cleanup_scenario
  wineserver -k 2>/dev/null || true
  [ -n "$small_pid" ] && kill "$small_pid" 2>/dev/null
  rm -f "${settings:-}"
}
trap finish EXIT

wineserver -k 2>/dev/null || true
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$E2E_DIR/small-display" \
  >"$E2E_DIR/small-xvfb.log" 2>&1 &
small_pid=$!
for _ in $(seq 50); do
  [ -s "$E2E_DIR/small-display" ] && break
  sleep 0.1
done
DISPLAY=:$(tr -d '\n' <"$E2E_DIR/small-display")
export DISPLAY

tilt 0 0
start_tiltkeys
grep -qx "window 816 144 208 109" <<<"$(wctl info "$TITLE")" ||
  fail "not wholly on the 1024-pixel screen: $(wctl info "$TITLE" | head -n 1)"
wctl close "$TITLE"
expect_exit_0 "closed"
start_tiltkeys --view
read -r _ left top width height < <(wctl info "$TITLE" | head -n 1)
((left >= 0 && top >= 0 && left + width <= 1024 && top + height <= 768)) ||
  fail "--view: the window at $left,$top, $width x $height, is not wholly on the screen"
wctl close "$TITLE"
expect_exit_0 "closed"
pass "on 1024 x 768 the window opens at 816,144, wholly on the screen, and with --view too"

appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')")
mkdir -p "$appdata/tiltkeys"
settings=$appdata/tiltkeys/tiltkeys.conf
printf -- '--dead-zone 20\n--frobnicate\n' >"$settings"
launch_tiltkeys --help
wctl wait tiltkeys 30 || fail "no box titled tiltkeys for --help"
read -r top height < <(xdotool search --name '^tiltkeys$' getwindowgeometry --shell | head -n 5 |
  awk -F= '$1 == "Y" { y = $2 } $1 == "HEIGHT" { h = $2 } END { print y, h }')
((top >= 0 && top + height <= 768 - 40)) ||
  fail "--help with a bad settings file: the box, $height high at $top, does not fit above a taskbar"
wctl close tiltkeys
expect_exit_0 "--help"
pass "--help with a bad settings file: a box $height high at $top, inside 1024 x 768 and above a taskbar"
