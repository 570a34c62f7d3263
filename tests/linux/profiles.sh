# Profiles by the window in front, end to end on a private X server (run under xvfb-run) with a
# window manager that keeps _NET_ACTIVE_WINDOW (openbox): three windows of different WM_CLASS,
# the focus moved with xdotool, and the keys that the X server holds after each move; then
# --list-profiles and --profile, and their errors.
#
#   profiles.sh TILTKEYS TOOLS-DIR OUT-DIR
scenario=profiles
. "$(dirname "$0")/script.sh" "$@"
title="Please tilt your Thinkpad."
. "$(dirname "$0")/held.sh"

printf '(500,500)\n' >"$root/calibrate"
printf '(500,530)\n' >"$root/position"  # Left
mkdir -m 700 "$root/run" "$root/config" "$root/config/tiltkeys"
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest
export XDG_RUNTIME_DIR=$root/run XDG_CONFIG_HOME=$root/config
conf=$root/config/tiltkeys/tiltkeys.conf
cat >"$conf" <<'CONF'
--dead-zone 10
[alpha]
for = class:AlphaGame
--keys wasd
[beta]
for = class:beta*   # the instance, betagame
--keys d,a,s,w  # mirrored
CONF

openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
for game in "Alpha alpha AlphaGame" "Beta betagame BetaGame" "Other other Other"; do
  # shellcheck disable=SC2086 # the name, instance and class
  "$tools/xclass" $game >/dev/null &
  pids+=($!)
done
window_of() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
alpha=$(window_of Alpha)
beta=$(window_of Beta)
other=$(window_of Other)
front() { xdotool windowactivate --sync "$1"; }

front "$alpha"
listed=$("$tiltkeys" --list-profiles)
[ "$(tail -n 1 <<<"$listed")" = "in front: AlphaGame from X11: profile alpha" ] ||
  fail "--list-profiles with Alpha in front: $listed"
grep -qx "  for: class:beta\*" <<<"$listed" && grep -qx "  sets: --keys d,a,s,w" <<<"$listed" ||
  fail "--list-profiles does not list beta: $listed"
front "$other"
[ "$("$tiltkeys" --list-profiles | tail -n 1)" = "in front: Other from X11: the defaults" ] ||
  fail "--list-profiles with Other in front"
pass "--list-profiles: each profile, and the one that the window in front picks"

"$tiltkeys" --view >"$out/stdout" 2>"$out/stderr" &
pid=$!
pids+=($pid)
window=$(xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
front "$alpha"
expect_held "a " "Alpha in front"
front "$beta"
expect_held "d " "Beta in front, after Alpha"
pass "the keys follow the window in front: a for Alpha, then only d for Beta"
front "$other"
expect_held "Left " "Other in front: the defaults"
front "$alpha"
expect_held "a " "Alpha again"
front "$window"
sleep 0.5
expect_held "a " "tiltkeys' own window in front"
import -window root -crop "230x420+920+130" "$out/profiles-view.png"
pass "a window of no profile steers with the defaults; tiltkeys' own keeps the profile in use"
kill -TERM "$pid"
timeout 10 tail --pid="$pid" -f /dev/null || fail "SIGTERM: still running"
expect_held "" "after SIGTERM"

"$tiltkeys" --profile beta >"$out/stdout" 2>"$out/stderr" &
pid=$!
pids+=($pid)
xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null
front "$alpha"
expect_held "d " "--profile beta with Alpha in front"
front "$other"
sleep 0.5
expect_held "d " "--profile beta with Other in front"
kill -TERM "$pid"
timeout 10 tail --pid="$pid" -f /dev/null || fail "SIGTERM: still running"
pass "--profile beta steers with beta whatever is in front"

status=0
"$tiltkeys" --profile gamma >/dev/null 2>"$out/stderr" || status=$?
[ "$status" -eq 2 ] &&
  [ "$(head -n 1 "$out/stderr")" = "tiltkeys: --profile: there is no profile gamma in $conf (it has alpha, beta)" ] ||
  fail "--profile gamma: status $status, $(cat "$out/stderr")"
printf '[gamma]\n--rate 20\n' >>"$conf"
status=0
"$tiltkeys" --list-profiles >/dev/null 2>"$out/stderr" || status=$?
[ "$status" -eq 2 ] && grep -q "^tiltkeys: $conf:9: --rate is the program's, not a game's" "$out/stderr" ||
  fail "--rate in a profile: status $status, $(cat "$out/stderr")"
pass "an unknown --profile and a program's option in a profile: exit 2, with the names and the line"
