# Profiles by the foreground window: the exe's keys follow the profile of the program whose
# window is in front (copies of the key log named as games, one in C:, one outside it, whose
# path Wine gives as Z:\...), the defaults for a program of no profile, and --list-profiles' box.
source "$(dirname "$0")/lib.sh"

appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')")
[ -d "$appdata" ] || fail "the prefix's APPDATA is not a folder: $appdata"
settings=$appdata/tiltkeys/tiltkeys.conf
mkdir -p "$(dirname "$settings")"
printf '[maze]\r\nfor = exe:maze.exe\r\n--keys wasd\r\n[marble]\r\nfor = exe:MARBLE*.exe\r\n--keys d,a,s,w\r\n' \
  >"$settings"
games_c=$WINEPREFIX/drive_c/games
games_z=$E2E_DIR/games
mkdir -p "$games_c" "$games_z"
cp "$TOOLS/keylog.exe" "$games_c/maze.exe"
cp "$TOOLS/keylog.exe" "$games_z/marble2.exe"
cp "$TOOLS/keylog.exe" "$games_z/editor.exe"
game_pids=()
cleanup_games() {
  for title in maze marble editor; do
    wctl close "$title" >/dev/null 2>&1 || true
  done
  rm -f "$settings"
  cleanup_scenario
}
trap cleanup_games EXIT
game() {  # TITLE EXE: its key log in $E2E_DIR/TITLE.log
  : >"$E2E_DIR/$1.log"
  KEYLOG_TITLE=$1 wine "$2" "$(winepath -w "$E2E_DIR/$1.log")" >>"$WINE_LOG" 2>&1 &
  wctl wait "$1" 30 || fail "the window $1 did not appear"
}
game maze "$games_c/maze.exe"
game marble "$games_z/marble2.exe"
game editor "$games_z/editor.exe"

tilt 30 0  # Left
start_tiltkeys
wctl focus maze
KEYS=$E2E_DIR/maze.log expect_ticks "maze.exe in front: maze's wasd" "d41 u57 u53"
wctl focus marble
KEYS=$E2E_DIR/marble.log expect_ticks "marble2.exe (Z:) in front: marble's mirrored keys" "d44 u53 u57"
wctl focus editor
KEYS=$E2E_DIR/editor.log expect_ticks "editor.exe in front: the defaults' arrows" "d25 u26 u28"
wctl focus "$TITLE"
sleep 0.5
wctl focus maze
KEYS=$E2E_DIR/maze.log expect_ticks "maze.exe again" "d41 u57 u53"
stop_tiltkeys

wctl focus marble
launch_tiltkeys --list-profiles
wctl wait tiltkeys 30 || fail "no box titled tiltkeys for --list-profiles"
box=$(wctl info tiltkeys)
grep -q -- "\[maze\]" <<<"$box" && grep -q -- "exe:MARBLE\*.exe" <<<"$box" &&
  grep -qE "in front: marble2.exe from Windows: +profile marble" <<<"$box" ||
  fail "--list-profiles' box: $box"
import -window root "$E2E_DIR/profiles-$E2E_PREFIX.png"
wctl wait "$TITLE" 0 && fail "the main window appeared"
wctl close tiltkeys
expect_exit 0 "--list-profiles"
pass "--list-profiles: a box with each profile and the one that the foreground window picks"
