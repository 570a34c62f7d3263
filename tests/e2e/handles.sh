# Over a few hundred ticks the program holds the one device handle it opened, and closes it
# once, when it closes.
source "$(dirname "$0")/lib.sh"

tilt 25 -25
start_tiltkeys
sleep 12
ticks=$(requests ioctl | wc -l)
((ticks >= 200)) || fail "only $ticks ticks in 12 s"
[ "$(requests create | wc -l)" -eq 1 ] || fail "opened $(requests create | wc -l) times in $ticks ticks"
[ "$(requests close | wc -l)" -eq 0 ] || fail "closed while running"
wctl close "$TITLE"
expect_exit_0 "close"
[ "$(requests close | wc -l)" -eq 1 ] || fail "closed $(requests close | wc -l) times at the end"
pass "$ticks ticks on one handle, closed once at the end"
