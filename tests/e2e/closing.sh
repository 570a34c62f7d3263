# Every way of closing ends the process with status 0 and closes the device once; and with
# keys held, a close lets go of them before the program ends.
source "$(dirname "$0")/lib.sh"

focus_tiltkeys() { wctl focus "$TITLE" && sleep 0.3; }

click_at() { xdotool mousemove "$1" "$2" click --repeat "${3:-1}" --delay 30 1; }

quit_button() {
  read -r _ x y < <(wctl info "$TITLE" | grep '^client')
  echo $((x + 32 + 56)) $((y + 32 + 16))
}

close_by() {
  case "$1" in
    quit) click_at $(quit_button) ;;
    "quit twice") click_at $(quit_button) 2 ;;
    "close box") click_at $(wctl closebox "$TITLE") ;;
    "system menu") focus_tiltkeys && xdotool key alt+space && sleep 0.5 && xdotool key c ;;
    "system menu command") wctl sysclose "$TITLE" ;;
    alt+f4) focus_tiltkeys && xdotool key alt+F4 ;;
    "space on Quit") focus_tiltkeys && xdotool key space ;;
    taskbar) wctl close "$TITLE" ;;
  esac
}

tilt 0 0
for way in quit "quit twice" "space on Quit" "close box" "system menu" "system menu command" \
  alt+f4 taskbar; do
  start_tiltkeys
  sleep 0.5
  close_by "$way"
  expect_exit_0 "$way"
  [ "$(requests create | wc -l)" -eq 1 ] || fail "$way: device opened $(requests create | wc -l) times"
  [ "$(requests close | wc -l)" -eq 1 ] || fail "$way: device closed $(requests close | wc -l) times"
  last=$(tail -n +$((REQUESTS_START + 1)) "$REQUESTS" | tail -n 1 | cut -d' ' -f1)
  [ "$last" = close ] || fail "$way: a request after the close"
  pass "$way: exit status 0, device opened and closed once"
done

# Left and Up held: the close's own key-ups (every key up, as a level tick sends them) are the
# last key events, and reach the focused window before the program ends. These ways leave the
# keyboard focus on the key log.
tilt 30 30
for way in "Quit, clicked" taskbar "system menu command" "the session's end"; do
  start_tiltkeys
  start_keylog
  expect_ticks "$way, Left and Up held" "d25 d26"
  case "$way" in
    "Quit, clicked") wctl click "$TITLE" Quit ;;
    "the session's end") wctl endsession "$TITLE" ;;
    *) close_by "$way" ;;
  esac
  expect_exit_0 "$way, keys held"
  sleep 0.3
  last=$(tail -n 4 "$KEYS" | awk '{ printf "%s%s ", substr($2, 1, 1), $3 }')
  [ "$last" = "u25 u27 u26 u28 " ] || fail "$way: the last key events are '$last'"
  stop_keylog
  pass "$way with Left and Up held: every key up before the end"
done
tilt 0 0
