# A window that cannot be built: the entry shows the error in a box titled with the program's
# name, no window appears, and the program ends with status 0 once the box is dismissed.
source "$(dirname "$0")/lib.sh"

# The same exe with its description naming another class (same length, so nothing moves).
mkdir -p "$E2E_DIR/broken"
broken=$E2E_DIR/broken/tiltkeys.exe
LC_ALL=C sed 's/object MainForm: TMainForm/object MainForm: TMainFxrm/' "$EXE" >"$broken"
cmp -s "$EXE" "$broken" && fail "could not break the description"

wine "$broken" >>"$WINE_LOG" 2>&1 &
TILTKEYS_PID=$!
wctl wait tiltkeys 30 || fail "no error box titled tiltkeys"
box=$(wctl info tiltkeys)
echo "$box"
grep -q "Form description, line 1: class 'TMainFxrm' where 'TMainForm' was expected" <<<"$box" ||
  fail "the box does not say what is wrong"
wctl wait "$TITLE" 0 && fail "the main window appeared"
wctl close tiltkeys
expect_exit_0 "dismissing the error box"
pass "the error box named the fault, no window appeared, exit status 0"
