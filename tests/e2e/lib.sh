# Shared by the end-to-end scenarios: the environment, starting and stopping programs, and
# reading what the key log and the driver's request log recorded.
#
# E2E_PREFIX names the kind of Windows a scenario runs on, each in a prefix of its own:
# win32 (the default), or win64, where the 32-bit exe runs under WoW64 and reaches a 64-bit
# build of the simulated driver.
set -euo pipefail

: "${E2E_DIR:?}" "${E2E_BUILD:?}" "${E2E_SOURCE:?}"
E2E_PREFIX=${E2E_PREFIX:-win32}
case $E2E_PREFIX in
  win32) DRIVER=$E2E_BUILD/tools/win32/shockmgr.sys ;;
  win64) DRIVER=$E2E_BUILD/tools/win32/x86_64/shockmgr.sys ;;
  *) echo "E2E_PREFIX must be win32 or win64, not $E2E_PREFIX" >&2 && exit 2 ;;
esac
export WINEPREFIX=$E2E_DIR/$E2E_PREFIX WINEARCH=$E2E_PREFIX WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$E2E_DIR/display" ] && DISPLAY=$(cat "$E2E_DIR/display") && export DISPLAY

EXE=$E2E_BUILD/app/tiltkeys.exe
TOOLS=$E2E_BUILD/tools/win32
TITLE="Please tilt your Thinkpad."
KEYLOG_TITLE="tiltkeys key log"
REQUESTS=$WINEPREFIX/drive_c/shockmgr/requests.log
SENSOR_CALLS=$WINEPREFIX/drive_c/sensorapi/calls.log
KEYS=$E2E_DIR/keys.log
WINE_LOG=$E2E_DIR/wine.log
SCENARIO="$(basename "$0" .sh) $E2E_PREFIX"

fail() {
  echo "FAIL [$SCENARIO]: $*" >&2
  exit 1
}

pass() { echo "ok [$SCENARIO]: $*"; }

wctl() { wine "$TOOLS/wctl.exe" "$@" | tr -d '\r'; }

tilt() { "$E2E_SOURCE/tools/tilt" "$@"; }

TILTKEYS_PID=
REQUESTS_START=0

# Starts tiltkeys.exe with the arguments given, without waiting; REQUESTS_START marks where
# its requests begin.
launch_tiltkeys() {
  touch "$REQUESTS"
  REQUESTS_START=$(wc -l <"$REQUESTS")
  wine "$EXE" "$@" >>"$WINE_LOG" 2>&1 &
  TILTKEYS_PID=$!
}

# Starts tiltkeys.exe with the arguments given and waits for its window.
start_tiltkeys() {
  launch_tiltkeys "$@"
  wctl wait "$TITLE" 30 || fail "the window did not appear"
}

# Waits for tiltkeys.exe to end; fails unless it ends within the time with that status.
expect_exit() {
  local expected=$1 what=$2 waited=0
  while kill -0 "$TILTKEYS_PID" 2>/dev/null; do
    ((waited++ < 100)) || fail "$what: still running after 10 s"
    sleep 0.1
  done
  local status=0
  wait "$TILTKEYS_PID" || status=$?
  [ "$status" -eq "$expected" ] || fail "$what: exit status $status, not $expected"
  TILTKEYS_PID=
}

expect_exit_0() { expect_exit 0 "$1"; }

stop_tiltkeys() {
  if [ -n "$TILTKEYS_PID" ]; then
    wctl close "$TITLE" >/dev/null 2>&1 || true
    expect_exit_0 "closing"
  fi
}

# The key-logging window, with the keyboard focus.
start_keylog() {
  : >"$KEYS"
  wine "$TOOLS/keylog.exe" "$(winepath -w "$KEYS")" >>"$WINE_LOG" 2>&1 &
  wctl wait "$KEYLOG_TITLE" 30 || fail "the key log window did not appear"
  wctl focus "$KEYLOG_TITLE"
}

stop_keylog() { wctl close "$KEYLOG_TITLE" >/dev/null 2>&1 || true; }

# Lines of the driver's log since start_tiltkeys, of one kind (create, close, ioctl, refuse).
requests() { tail -n +$((REQUESTS_START + 1)) "$REQUESTS" | awk -v kind="$1" '$1 == kind'; }

# The key events of whole ticks after the tilt settles, one tick a line: "d25 u26 u28".
# A key event's lParam must carry scan code 0 and no extended-key bit.
ticks() {
  sleep 0.4
  local from
  from=$(wc -l <"$KEYS")
  sleep 0.8
  tail -n +$((from + 1)) "$KEYS" | awk '
    function flush() { if (group != "") print group; group = "" }
    {
      # lParam bits 16 to 23 hold the scan code, bit 24 the extended-key flag.
      if (substr($4, 3, 2) != "00" || index("13579bdf", substr($4, 2, 1)) > 0) {
        print "bad-lparam " $4
        next
      }
      if (NR > 1 && $1 - last > 20) flush()
      group = group (group == "" ? "" : " ") substr($2, 1, 1) $3
      last = $1
    }
    END { flush() }' | sed '1d;$d'
}

# Every whole tick of the last second sent exactly `expected`.
expect_ticks() {
  local what=$1 expected=$2 seen
  seen=$(ticks)
  [ "$(echo "$seen" | grep -c .)" -ge 10 ] || fail "$what: too few ticks: $seen"
  if echo "$seen" | grep -vxF "$expected" >/dev/null; then
    fail "$what: expected every tick to be '$expected', saw: $(echo "$seen" | sort | uniq -c | tr '\n' ';')"
  fi
  pass "$what: $expected"
}

cleanup_scenario() {
  stop_keylog
  stop_tiltkeys
}
trap cleanup_scenario EXIT
