# A sensor hub that stalls, on the kernel's own HID sensor drivers: a raw read then blocks for 5
# s (an error answer) or 10 s (no answer) and returns 0. tiltkeys reads beside its event loop:
# the keys are released 250 ms after the last good reading, an all-zero reading is no reading,
# steering resumes on the next good one, and Quit, SIGTERM and an unplug act at once while a
# read is blocked. The program's deadlines are 200 to 500 ms; an emulated machine is slow, so
# each is checked here against 1.5 s, far below the stalls' 5 s. An end also takes the click or
# the signal and the teardown of an emulated X client, which on a busy machine took up to 1.8 s:
# it is checked against 4 s, still far below the blocked read's 10 s.
#
#   stall.sh TILTKEYS SOURCE-DIR      (in the guest, through vm.sh)
name=stall
. "$(dirname "$0")/lib.sh"
start_desktop
start_hub
keys=$scratch/keys
margin=1.5
end_margin=4

# Waits until the hub has been asked for an input report in mode MODE since line SINCE of its log.
wait_asked() {
  local mode=$1 since=$2
  for _ in $(seq 400); do
    tail -n +"$since" "$scratch/hub.log" | grep -q "^input report asked: $mode$" && return
    sleep 0.05
  done
  fail "the hub was not asked for a report in mode $mode"
}
log_lines() { wc -l <"$scratch/hub.log"; }
# Checks that KEY was released within the margin of time SINCE.
released_within() {
  local key=$1 since=$2 what=$3 released
  expect_changes "$keys" "$key 0" "$what" 15
  released=$(event_time "$keys" "$since" "$key 0")
  at_most "$(elapsed "$since" "$released")" "$margin" ||
    fail "$what: $key released $(elapsed "$since" "$released") s later"
  echo "$(elapsed "$since" "$released")"
}
steer() {
  hub_pose "$1"
  expect_changes "$keys" "$2 1" "$3"
}

start
watch_keys "tiltkeys arrow keys" "$keys"

steer left KEY_LEFT "left edge down"
since=$(now)
hub raw 0 0 0
took=$(released_within KEY_LEFT "$since" "readings of 0, 0, 0")
pass "readings of 0, 0, 0 are no readings: Left released $took s later"
steer left KEY_LEFT "left edge down after the zeros"

since=$(now)
hub answer error
took=$(released_within KEY_LEFT "$since" "a hub that answers with errors")
pass "a hub that answers with errors (each read blocks 5 s): Left released $took s later"
hub answer normal
hub_pose right
expect_changes "$keys" "KEY_RIGHT 1" "steering again once the hub answers" 20
pass "steering resumes with the first good reading"

kill -TERM "$pid"
wait_exit 15

# Starts tiltkeys, steers with POSE (KEY held), has the hub stop answering, and once a read is
# blocked in the kernel for 10 s, ends tiltkeys with END: it must end within the margin, with
# exit status 0 and KEY released.
end_during_blocked_read() {
  local what=$1 pose=$2 key=$3 end=$4 line since took
  hub answer normal
  hub_pose level
  start
  watch_keys "tiltkeys arrow keys" "$keys"
  steer "$pose" "$key" "$what: the $pose edge down"
  line=$(($(log_lines) + 1))
  hub answer silent
  wait_asked silent "$line"
  since=$(now)
  "$end"
  wait_exit 15
  took=$(elapsed "$since" "$(now)")
  [ "$status" -eq 0 ] || fail "$what during a blocked read: exit status $status"
  at_most "$took" "$end_margin" || fail "$what during a blocked read: it ended $took s later"
  [ "$(changes "$keys" | tail -n 1)" = "$key 0" ] || fail "$what: $(changes "$keys" | tail -n 1)"
  pass "$what while a read is blocked: ended $took s later, exit status 0, no key held"
}
sigterm() { kill -TERM "$pid"; }
wm_close() { "$(dirname "$tiltkeys")/../tools/linux/xclose" "$window"; }
end_during_blocked_read SIGTERM far KEY_UP sigterm
end_during_blocked_read Quit near KEY_DOWN click_quit
end_during_blocked_read "The window's close" left KEY_LEFT wm_close

# An unplug while a read is under way: reads that take 60 ms an axis keep Left held, until
# the hub goes in the middle of one.
hub answer normal
hub_pose level
start
watch_keys "tiltkeys arrow keys" "$keys"
hub answer delay 60
steer left KEY_LEFT "left edge down, with slow reads"
sleep 1
[ "$(changes "$keys" | tail -n 1)" = "KEY_LEFT 1" ] || fail "slow reads: Left not held steadily"
since=$(now)
hub destroy
took=$(released_within KEY_LEFT "$since" "an unplug during a read")
pass "an unplug during a read: Left released $took s later"
kill -TERM "$pid"
wait_exit 15
[ "$status" -eq 0 ] || fail "SIGTERM after the unplug: exit status $status"
