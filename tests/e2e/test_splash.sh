#!/usr/bin/env bash
# The splash shows first and gives way to the main window after about three seconds, or at once
# when a character key is pressed on it.
source "$(dirname "$0")/lib.sh"
start_display
export ORLENBY_STARTUP_TRACE=1 # the program says which event closed its splash

# Left alone: the timer closes the splash.
started=$(now)
start_program timer
pid=$(pid_of timer)
wait_for 60 has_window "$pid" "$SPLASH_SIZE" '.*' || fail "no splash"
has_window "$pid" "$MAIN_SIZE" "$TITLE" && fail "main window before the splash ended"
wait_for 60 has_window "$pid" "$MAIN_SIZE" "$TITLE" || fail "no main window after the splash"
took=$(elapsed "$started")
at_least "$took" 2.9 || fail "main window after ${took}s, before the 3 s timer"
grep -q 'splash-closed-by-timer' "$WORK/timer.err" || fail "splash not closed by its timer"
wait_for 30 no_window "$pid" "$SPLASH_SIZE" '.*' || fail "splash still shown beside the main window"
echo "timer: main window ${took}s after start"
kill "$pid"
wait "$pid" 2>/dev/null || true

# A key on the splash: the main window at once, well before the timer.
start_program key
pid=$(pid_of key)
wait_for 60 has_window "$pid" "$SPLASH_SIZE" '.*' || fail "no splash"
splash=$(window_of "$pid" "$SPLASH_SIZE" '.*')
pressed=$(now)
press "$splash" a
wait_for 60 has_window "$pid" "$MAIN_SIZE" "$TITLE" || fail "no main window after a key"
grep -q 'splash-closed-by-key' "$WORK/key.err" || fail "splash not closed by the key"
wait_for 30 no_window "$pid" "$SPLASH_SIZE" '.*' || fail "splash still shown beside the main window"
echo "key: main window $(elapsed "$pressed")s after the key"
kill "$pid"
wait "$pid" 2>/dev/null || true

# A function key does nothing; a click on the splash's surface closes it.
start_program click
pid=$(pid_of click)
wait_for 60 has_window "$pid" "$SPLASH_SIZE" '.*' || fail "no splash"
splash=$(window_of "$pid" "$SPLASH_SIZE" '.*')
press "$splash" F5
press "$splash" Right
xdotool mousemove --window "$splash" 430 240 click 1
wait_for 60 has_window "$pid" "$MAIN_SIZE" "$TITLE" || fail "no main window after a click"
grep -q 'splash-closed-by-click' "$WORK/click.err" || fail "splash not closed by the click"
echo PASS
