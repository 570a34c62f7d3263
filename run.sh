#!/usr/bin/env bash
# Builds tiltkeys.exe and runs it under Wine, with the simulated accelerometer driver in the
# project's own prefix (.wine). Set the tilt while it runs with tools/tilt, e.g. tools/tilt 30 -25.
# With no DISPLAY it runs on a private X server and saves a screenshot. On Windows, run the exe.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/deps.sh run
cmake --preset win32 >/dev/null
cmake --build --preset win32

export WINEPREFIX=$PWD/.wine WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
build=$PWD/build/win32
xvfb_pid=
mode=managed

stop() {
  if [ -n "$xvfb_pid" ]; then
    wineserver -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop EXIT
pid=
# Ctrl-C closes the window, as Quit does (the exe lets go of its keys), and ends quietly.
interrupted() {
  trap - INT TERM
  if [ -n "$pid" ]; then
    wine "$build/tools/win32/wctl.exe" close "Please tilt your Thinkpad." >/dev/null 2>&1 || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
  fi
  echo
  exit 130
}
trap interrupted INT TERM

if [ -z "${DISPLAY:-}" ]; then
  DISPLAY=$(tools/start-xvfb.sh "$build/run-xvfb.pid")
  export DISPLAY
  xvfb_pid=$(cat "$build/run-xvfb.pid")
  mode=--unmanaged
  echo "No DISPLAY: running on a private X server, $DISPLAY"
fi

tools/wine-prefix.sh "$WINEPREFIX" "$build/tools/win32/shockmgr.sys" "$mode"
tools/tilt 0 0
echo "tiltkeys is running. Tilt it with: tools/tilt H V  (e.g. tools/tilt 30 -25); quit with its button."
# In a session of its own: Ctrl-C reaches this script, which closes it, not Wine itself.
setsid wine "$build/app/tiltkeys.exe" &
pid=$!
if [ -n "$xvfb_pid" ]; then
  # The window itself, not a fixed wait: a new prefix takes a while to start (up to 60 s).
  if wine "$build/tools/win32/wctl.exe" wait "Please tilt your Thinkpad." 60 >/dev/null 2>&1; then
    sleep 0.5  # drawn
    import -window root -crop 208x109+930+144 "$build/tiltkeys-screenshot.png"
    echo "Screenshot saved: $build/tiltkeys-screenshot.png (Ctrl-C ends the program)"
  else
    echo "The window did not appear within 60 s: no screenshot (Ctrl-C ends the program)" >&2
  fi
fi
status=0
wait "$pid" || status=$?
echo "tiltkeys ended with status $status"
