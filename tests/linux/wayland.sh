# Profiles by the window in front on Wayland. sway (on its headless back end, run as an
# unprivileged user, as it refuses root) publishes its toplevels, and the one activated, through
# wlr-foreign-toplevel-management: two GTK windows of different app_ids, the focus moved with
# swaymsg, read by tiltkeys under GTK's Wayland back end, in --list-profiles and by the program
# that runs, which makes each profile's output as it first steers with it. Weston says nothing
# of its windows: --list-profiles says that the window in front is unknown there.
#
#   wayland.sh TILTKEYS TOOLS-DIR OUT-DIR
scenario=wayland
. "$(dirname "$0")/script.sh" "$@"
chmod 755 "$root"  # for sway, which runs as another user

printf '(500,500)\n' >"$root/calibrate"
printf '(500,530)\n' >"$root/position"  # Left
mkdir -m 700 "$root/run" "$root/config" "$root/config/tiltkeys"
export TILTKEYS_HDAPS_ROOT=$root XDG_RUNTIME_DIR=$root/run XDG_CONFIG_HOME=$root/config
unset DISPLAY
printf -- '--dead-zone 10\n[alpha]\nfor = app:alpha*\n--keys wasd\n[beta]\nfor = app:betagame\n--mouse\n' \
  >"$root/config/tiltkeys/tiltkeys.conf"

# sway, as nobody, with a runtime folder of its own; its socket linked into ours.
user=nobody
swayrun=$root/sway
mkdir -m 700 "$swayrun" && chown "$user:" "$swayrun"
printf 'output HEADLESS-1 resolution 1280x1024\n' >"$root/sway.conf"
chmod 644 "$root/sway.conf"
setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
  env -i HOME="$swayrun" XDG_RUNTIME_DIR="$swayrun" WLR_BACKENDS=headless WLR_RENDERER=pixman \
  WLR_LIBINPUT_NO_DEVICES=1 sway -c "$root/sway.conf" >"$out/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  ls "$swayrun"/sway-ipc.*.sock >/dev/null 2>&1 && ls "$swayrun"/wayland-? >/dev/null 2>&1 && break
  sleep 0.1
done
socket=$(basename "$(ls "$swayrun"/wayland-? | head -n 1)")
ln -s "$swayrun/$socket" "$XDG_RUNTIME_DIR/$socket"
export WAYLAND_DISPLAY=$socket GDK_BACKEND=wayland
SWAYSOCK=$(ls "$swayrun"/sway-ipc.*.sock)
export SWAYSOCK

for game in alphagame betagame; do
  "$tools/gtkclass" "$game" >/dev/null 2>&1 &
  pids+=($!)
done
for _ in $(seq 100); do
  [ "$(swaymsg -t get_tree | grep -cE '"app_id": "(alpha|beta)game"')" -eq 2 ] && break
  sleep 0.1
done
# The app_id of the window that sway has focused.
focused() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("focused"):
        print(node.get("app_id") or "")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
front() {
  swaymsg "[app_id=\"$1\"] focus" >/dev/null
  for _ in $(seq 50); do
    [ "$(focused)" = "$1" ] && return
    sleep 0.1
  done
  fail "sway did not focus $1, but '$(focused)'"
}

front alphagame
said=$("$tiltkeys" --list-profiles | tail -n 1)
[ "$said" = "in front: alphagame from Wayland: profile alpha" ] || fail "--list-profiles, alphagame: $said"
front betagame
said=$("$tiltkeys" --list-profiles | tail -n 1)
[ "$said" = "in front: betagame from Wayland: profile beta" ] || fail "--list-profiles, betagame: $said"
pass "--list-profiles on sway: the activated toplevel's app_id, and its profile"

# No uinput and no X server here, so no output can reach the system: each says so once, as it
# is made, which is when its profile first steers.
front alphagame
"$tiltkeys" --view >"$out/wayland-stdout" 2>"$out/wayland-stderr" &
pid=$!
pids+=($pid)
made() { grep -c "^tiltkeys: no way to $1" "$out/wayland-stderr" || true; }
for _ in $(seq 100); do
  [ "$(made 'send keys')" -ge 1 ] && break
  sleep 0.1
done
# tiltkeys' own window takes the focus as it opens: the profile in use stays.
sleep 1
[ "$(made 'send keys')" -eq 1 ] && [ "$(made 'move the pointer')" -eq 0 ] ||
  fail "alphagame in front: $(cat "$out/wayland-stderr")"
front betagame
for _ in $(seq 50); do
  [ "$(made 'move the pointer')" -eq 1 ] && break
  sleep 0.1
done
[ "$(made 'move the pointer')" -eq 1 ] || fail "betagame in front: no pointer made: $(cat "$out/wayland-stderr")"
grim "$out/wayland-profiles.png" || fail "no screenshot of sway's output"
front alphagame
sleep 0.5
front betagame
sleep 0.5
[ "$(made 'send keys')" -eq 1 ] && [ "$(made 'move the pointer')" -eq 1 ] ||
  fail "each output is made once: $(cat "$out/wayland-stderr")"
kill -TERM "$pid"
timeout 10 tail --pid="$pid" -f /dev/null || fail "SIGTERM: still running"
pass "the running tiltkeys on sway switches as the focus moves: the pointer's output made at betagame's focus, each once"

kill "${pids[@]}" 2>/dev/null || true
pids=()
rm -f "$XDG_RUNTIME_DIR/$socket"
printf '[core]\nxwayland=false\n[output]\nname=headless\n' >"$root/weston.ini"
weston --backend=headless-backend.so --config="$root/weston.ini" --socket=profiles \
  --log="$root/weston.log" >"$out/weston-output" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/profiles" ] && break
  sleep 0.1
done
said=$(WAYLAND_DISPLAY=profiles "$tiltkeys" --list-profiles | tail -n 1)
[ "$said" = "in front: unknown (this Wayland compositor does not say which window is in front): the defaults" ] ||
  fail "--list-profiles on Weston: $said"
pass "--list-profiles on Weston: the window in front is unknown, the defaults"
