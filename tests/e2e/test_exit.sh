#!/usr/bin/env bash
# Exit asks "           END PROGRAM ?" in a box titled "Please Confirm "; Cancel keeps the
# program running as it was, OK ends it.
source "$(dirname "$0")/lib.sh"
start_display
CONFIRM='Please Confirm '

start_program app
pid=$(pid_of app)
wait_for 60 has_window "$pid" "$SPLASH_SIZE" '.*' || fail "no splash"
press "$(window_of "$pid" "$SPLASH_SIZE" '.*')" space
wait_for 60 has_window "$pid" "$MAIN_SIZE" "$TITLE" || fail "no main window"
main=$(window_of "$pid" "$MAIN_SIZE" "$TITLE")
before=$(folder_state)

# The Exit button: 9480, 4920 twips on the client area, below the menu bar.
menu_bar=$(($(xdotool getwindowgeometry "$main" | awk -F'x' '/Geometry:/ {print $2}') - 362))
xdotool mousemove --window "$main" $((632 + 27)) $((menu_bar + 328 + 11)) click 1
wait_for 60 has_window "$pid" '.*' "$CONFIRM" || fail "Exit did not ask for confirmation"
box=$(window_of "$pid" '.*' "$CONFIRM")
# Cancel (Escape): the box goes, the program and its window stay, nothing is written.
press "$box" Escape
wait_for 60 no_window "$pid" '.*' "$CONFIRM" || fail "Cancel did not close the box"
sleep 1 # give a wrongly ending program the time to end
running "$pid" || fail "the program ended after Cancel"
has_window "$pid" "$MAIN_SIZE" "$TITLE" || fail "the main window went away after Cancel"
[ "$(folder_state)" = "$before" ] || fail "Cancel changed the program folder"

# File > Exit reaches the same box; OK (Enter, the default button) ends the program.
press "$main" alt+f
press "$main" e
wait_for 60 has_window "$pid" '.*' "$CONFIRM" || fail "File > Exit did not ask for confirmation"
press "$(window_of "$pid" '.*' "$CONFIRM")" Return
wait_for 60 not_running "$pid" || fail "OK did not end the program"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo PASS
