# The key stream: every row of the decision, the dead zone's edges and the extremes of 16-bit
# readings, each tick in order, with one device request per tick.
source "$(dirname "$0")/lib.sh"

tilt 0 0
start_tiltkeys
start_keylog

# Horizontal, vertical: the events of each tick. 25 Left, 26 Up, 27 Right, 28 Down.
while read -r h v expected; do
  tilt "$h" "$v"
  expect_ticks "tilt $h $v" "$expected"
done <<'TABLE'
30 30 d25 d26
30 0 d25 u26 u28
30 -30 d25 d28
0 30 u25 u27 d26
0 0 u25 u27 u26 u28
0 -30 u25 u27 d28
-30 30 d27 d26
-30 0 d27 u26 u28
-30 -30 d27 d28
21 -21 d25 d28
20 -20 u25 u27 u26 u28
-20 20 u25 u27 u26 u28
-21 21 d27 d26
TABLE

# Raw readings at offsets 4 (vertical) and 6 (horizontal), at the ends of 16 bits.
tilt --readings 32767 -32768
expect_ticks "readings 32767 -32768" "d27 d26"
tilt --readings -32768 32767
expect_ticks "readings -32768 32767" "d25 d28"

# One request per tick: as many requests as ticks over a second.
tilt 30 30
sleep 0.3
before_requests=$(requests ioctl | wc -l)
before_keys=$(wc -l <"$KEYS")
sleep 1
after_requests=$(requests ioctl | wc -l)
after_keys=$(wc -l <"$KEYS")
request_count=$((after_requests - before_requests))
tick_count=$(((after_keys - before_keys) / 2))
((request_count - tick_count <= 1 && tick_count - request_count <= 1)) ||
  fail "$request_count requests for $tick_count ticks"
((request_count >= 15)) || fail "only $request_count requests in a second"
requests ioctl | awk '$3 != "000733fc" || $4 != 0 || $5 != 36 { bad = 1 } END { exit bad }' ||
  fail "a request other than 0x733FC with no input and 36 bytes out"
pass "$request_count requests for $tick_count ticks, each 0x733FC, 0 in, 36 out"
