# --tray end to end on a private X server (run under xvfb-run) with a session bus of its own and
# Xfce's panel, whose tray hosts StatusNotifierItems: the item registered with the watcher, its
# menu read and clicked over D-Bus (com.canonical.dbusmenu, with gdbus), what each item does to
# the keys that the X server holds and to the window, and a screenshot of the icon. Then a bus
# with no tray on it, and none at all; and --autostart on and off.
#
#   tray.sh TILTKEYS TOOLS-DIR OUT-DIR
scenario=tray
. "$(dirname "$0")/script.sh" "$@"
title="Please tilt your Thinkpad."
. "$(dirname "$0")/held.sh"
. "$(dirname "$0")/panel.sh"

printf '(500,500)\n' >"$root/calibrate"
printf '(500,530)\n' >"$root/position"  # Left
mkdir -m 700 "$root/run" "$root/config" "$root/bin"
export TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest
export XDG_RUNTIME_DIR=$root/run XDG_CONFIG_HOME=$root/config
printf '#!/bin/sh\nprintf "%%s|" "$@" >>"%s"\necho >>"%s"\n' "$root/notices" "$root/notices" >"$root/bin/notify-send"
chmod +x "$root/bin/notify-send"
export PATH=$root/bin:$PATH

start_panel "$out"

"$tiltkeys" --tray >"$out/stdout" 2>"$out/stderr" &
pid=$!
pids+=($pid)
item=org.kde.StatusNotifierItem-$pid-1
for _ in $(seq 100); do
  watcher RegisteredStatusNotifierItems | grep -q "$item" && break
  sleep 0.1
done
watcher RegisteredStatusNotifierItems | grep -q "$item" ||
  fail "the item is not registered: $(watcher RegisteredStatusNotifierItems); $(cat "$out/stderr")"
expect_held "Left " "steering from the tray"
[ -z "$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null)" ] ||
  fail "the window is shown at the start with --tray"
pass "the item is registered with the panel's watcher; the window hidden, the keys steered"

menu() { gdbus call --session -d "$item" -o /MenuBar -m "com.canonical.dbusmenu.$1" "${@:2}"; }
layout() { menu GetLayout -- 0 -1 '@as []'; }
# An item's id, by its label.
id_of() { layout | grep -oP "\(\d+, \{'label': <'$1'>" | grep -oP '\d+' | head -n 1; }
click() { menu Event "$(id_of "$1")" clicked '<0>' 0 >/dev/null; }
tip() {
  gdbus call --session -d "$item" -o /StatusNotifierItem -m org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierItem ToolTip
}
labels=$(layout | grep -oP "'label': <'[^']*'>" | sed "s/'label': <'//; s/'>//" | tr '\n' '|')
[ "$labels" = "Pause|Level here|Show window|Quit|" ] || fail "the menu's items: $labels"
layout | grep -q "'label': <'Pause'>, .*'toggle-type': <'checkmark'>, 'toggle-state': <0>" ||
  fail "Pause is not an unchecked checkmark: $(layout)"
[ "$(tip)" = "(<('', @a(iiay) [], 'tiltkeys', 'tiltkeys: steering')>,)" ] || fail "the tip: $(tip)"

# The icon in the panel, from its pixels: the laptop's blue screen along the top strip.
blue() {
  import -window root "$out/$1.png"
  convert "$out/$1.png" -crop 400x32+0+0 -fx '(b>0.6 && r<0.4 && g<0.7) ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info:
}
for _ in $(seq 50); do [ "$(blue tray)" -gt 20 ] && break; sleep 0.1; done
[ "$(blue tray)" -gt 20 ] || fail "no icon in the panel's tray (tray.png)"
pass "the menu holds Pause (a checkmark), Level here, Show window and Quit; the tip; the icon in the panel (tray.png)"

click Pause
expect_held "" "Pause from the tray's menu"
layout | grep -q "'label': <'Pause'>, .*'toggle-state': <1>" || fail "Pause is not checked: $(layout)"
[ "$(tip)" = "(<('', @a(iiay) [], 'tiltkeys', 'tiltkeys: paused')>,)" ] || fail "paused, the tip: $(tip)"
for _ in $(seq 50); do [ "$(blue paused)" -eq 0 ] && break; sleep 0.1; done
[ "$(blue paused)" -eq 0 ] || fail "the paused icon is still the steering one (paused.png)"
click Pause
expect_held "Left " "Pause again from the tray's menu"
pass "Pause releases the held key, checks the item, greys the icon (paused.png) and says so; again, it steers"

click "Level here"
expect_held "" "Level here from the tray's menu"
pass "Level here takes the position of the moment as level: the key is released"

click "Show window"
window=$(xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
[ -n "$window" ] || fail "Show window shows no window"
"$tools/xclose" "$window"
for _ in $(seq 50); do
  [ -z "$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null)" ] ||
  fail "the window's close does not hide it"
kill -0 "$pid" 2>/dev/null || fail "closing the window ended the program"
gdbus call --session -d "$item" -o /StatusNotifierItem -m org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null || fail "Activate shows no window"
pass "Show window and the item's activation show the window; its close hides it, the program runs on"

printf '(500,560)\n' >"$root/position"  # further: Left again, past the level
expect_held "Left " "after the level"
click Quit
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "Quit from the menu: exit status $status"
expect_held "" "after Quit"
watcher RegisteredStatusNotifierItems | grep -q "$item" && fail "the item is still listed after Quit"
[ ! -s "$out/stderr" ] || fail "said on standard error: $(cat "$out/stderr")"
pass "Quit ends the program, exit status 0: the key released, the item gone, nothing said"

# The watcher gone with the panel: no tray. Said once, also as a notice; the window is shown.
kill "$panel"
wait "$panel" 2>/dev/null || true
for _ in $(seq 50); do [ -z "$(watcher IsStatusNotifierHostRegistered)" ] && break; sleep 0.1; done
"$tiltkeys" --tray >"$out/stdout" 2>"$out/stderr" &
pid=$!
pids+=($pid)
xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null
expect_held "Left " "steering without a tray"
kill "$pid"
wait "$pid" || true
said="tiltkeys: --tray: no tray on this desktop: nothing on the session bus hosts status icons (no org.kde.StatusNotifierWatcher); the window is shown instead"
[ "$(cat "$out/stderr")" = "$said" ] || fail "without a tray, said: '$(cat "$out/stderr")'"
[ "$(cat "$root/notices")" = "--app-name=tiltkeys|--|tiltkeys|${said#tiltkeys: }|" ] ||
  fail "without a tray, the notices: '$(cat "$root/notices")'"
: >"$root/notices"
DBUS_SESSION_BUS_ADDRESS=unix:path=$root/no-bus "$tiltkeys" --tray >"$out/stdout" 2>"$out/stderr" &
pid=$!
pids+=($pid)
xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null
kill "$pid"
wait "$pid" || true
[ "$(wc -l <"$out/stderr")" -eq 1 ] &&
  grep -q "^tiltkeys: --tray: no session bus to find a tray on: .*; the window is shown instead$" "$out/stderr" ||
  fail "without a session bus, said: '$(cat "$out/stderr")'"
pass "without a tray, and without a session bus: one line, also a notice, and the window shown"

run_autostart() { "$tiltkeys" --autostart "$1" >"$out/stdout" 2>"$out/stderr"; }
entry=$root/config/autostart/tiltkeys.desktop
run_autostart on || fail "--autostart on: $(cat "$out/stderr")"
[ "$(cat "$out/stdout")" = "tiltkeys: tiltkeys --tray starts at each login: $entry is written" ] ||
  fail "--autostart on said: $(cat "$out/stdout")"
grep -qx "Exec=$(readlink -f "$tiltkeys") --tray" "$entry" || fail "the entry: $(cat "$entry")"
desktop-file-validate "$entry" || fail "the entry is not a valid desktop entry"
run_autostart off || fail "--autostart off: $(cat "$out/stderr")"
[ ! -e "$entry" ] && [ "$(cat "$out/stdout")" = "tiltkeys: tiltkeys no longer starts at login: $entry is removed" ] ||
  fail "--autostart off: $(cat "$out/stdout")"
run_autostart off || fail "--autostart off again: exit status $?"
[ "$(cat "$out/stdout")" = "tiltkeys: starting at login was not set: there is no $entry" ] ||
  fail "--autostart off again said: $(cat "$out/stdout")"
status=0
"$tiltkeys" --autostart maybe 2>"$out/stderr" || status=$?
[ "$status" -eq 2 ] && grep -q "^tiltkeys: --autostart takes on or off, not 'maybe'$" "$out/stderr" ||
  fail "--autostart maybe: status $status, $(cat "$out/stderr")"
pass "--autostart on writes a valid entry that starts this program with --tray; off removes it; off again: not set"
