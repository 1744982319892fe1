#!/usr/bin/env bash
# SIGTERM and SIGINT end the window as a confirmed exit that saves nothing: no question, the
# layout kept for the next start, the project's file untouched, status 0, and no scratch left
# in the program folder or the temporary folder. A window killed outright leaves its scratch;
# the next start clears it.
source "$(dirname "$0")/lib.sh"
start_display
# The program's temporary folder is the test's own, to see that nothing is left there.
export TMPDIR=$WORK/tmp
mkdir "$TMPDIR"

# A packed project whose layout differs from the folder's: its front cover's left is 21 mm.
printf '21\r\n15\r\n15\r\n15\r\n15\r\n140\r\n120\r\n120\r\n118\r\n150\r\n118\r\n' >"$WORK/layout.cfg"
"$ORLENBY" --folder "$FOLDER" project save "$WORK/album.orlenby" --pack \
  --front "$FOLDER/front1.jpg" --layout "$WORK/layout.cfg" --title "Signals" ||
  fail "the project was not made"
project_sum=$(md5sum <"$WORK/album.orlenby")
scratch_in() { find "$1" -mindepth 1 -maxdepth 1 \( -name '.undo-*' -o -name '.project-*' \
  -o -name '.help-*' -o -name 'orlenby-*' \) -print; }
has_scratch() { [ -n "$(scratch_in "$FOLDER")" ]; }

# start_with_project NAME: the window with the project open, its main window shown.
start_with_project() {
  start_program "$1" "$WORK/album.orlenby"
  local pid
  pid=$(pid_of "$1")
  wait_for 60 has_window "$pid" "$SPLASH_SIZE" '.*' || fail "$1: no splash"
  press "$(window_of "$pid" "$SPLASH_SIZE" '.*')" space
  wait_for 60 has_window "$pid" "$MAIN_SIZE" "album - $TITLE" || fail "$1: the project did not open"
}

# ends NAME SIGNAL: the signal ends the window with status 0, asking nothing.
ends() {
  local pid
  pid=$(pid_of "$1")
  kill "-$2" "$pid"
  wait_for 60 not_running "$pid" || fail "$1: SIG$2 did not end the program"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: the program ended with status $status after SIG$2"
}

for signal in TERM INT; do
  rm -f "$FOLDER/currentconfig.ini"
  start_with_project "$signal"
  # The packed project's pictures are in the program folder's own scratch.
  [ -n "$(find "$FOLDER" -maxdepth 2 -path '*/.project-*/*' -print)" ] ||
    fail "SIG$signal: the project's pictures are not in the program folder's scratch"
  ends "$signal" "$signal"
  [ -z "$(scratch_in "$FOLDER")" ] || fail "SIG$signal left scratch: $(scratch_in "$FOLDER")"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "SIG$signal left in TMPDIR: $(ls -A "$TMPDIR")"
  # What the confirmed exit writes is written: the layout in force, the project's.
  [ "$(head -n1 "$FOLDER/currentconfig.ini" | tr -d '\r')" = 21 ] ||
    fail "SIG$signal: the layout was not kept for the next start"
  [ "$(md5sum <"$WORK/album.orlenby")" = "$project_sum" ] || fail "SIG$signal: the project changed"
done

# A question open (the exit's own confirmation) does not hold the end up.
start_with_project asking
main=$(window_of "$(pid_of asking)" "$MAIN_SIZE" "album - $TITLE")
press "$main" alt+f
press "$main" e
wait_for 60 has_window "$(pid_of asking)" '.*' 'Please Confirm ' || fail "File > Exit did not ask"
ends asking TERM
[ -z "$(scratch_in "$FOLDER")" ] || fail "SIGTERM while asking left scratch: $(scratch_in "$FOLDER")"

# Killed outright, the window leaves its scratch; the next start removes it.
start_with_project killed
kill -KILL "$(pid_of killed)"
wait "$(pid_of killed)" 2>/dev/null || true
stranded=$(scratch_in "$FOLDER")
[ -n "$stranded" ] || fail "a killed window left no scratch to clear (the test shows nothing)"
start_program again
pid=$(pid_of again)
wait_for 60 has_window "$pid" "$SPLASH_SIZE" '.*' || fail "again: no splash"
for s in $stranded; do
  wait_for 30 test ! -e "$s" || fail "the next start left $s"
done
press "$(window_of "$pid" "$SPLASH_SIZE" '.*')" space
wait_for 60 has_window "$pid" "$MAIN_SIZE" "$TITLE" || fail "again: no main window"
ends again TERM
[ -z "$(scratch_in "$FOLDER")" ] || fail "scratch left: $(scratch_in "$FOLDER")"
[ -z "$(ls -A "$TMPDIR")" ] || fail "left in TMPDIR: $(ls -A "$TMPDIR")"
echo PASS
