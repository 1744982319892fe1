#!/usr/bin/env bash
# A second start on the same program folder shows "This program is already running!" and ends
# without a window of its own and without touching the first, even when it comes from a shell
# with other temporary and runtime folders or from another user; another folder starts
# normally.
source "$(dirname "$0")/lib.sh"
start_display

start_program first
first=$(pid_of first)
wait_for 60 has_window "$first" "$SPLASH_SIZE" '.*' || fail "no splash"
press "$(window_of "$first" "$SPLASH_SIZE" '.*')" space
wait_for 60 has_window "$first" "$MAIN_SIZE" "$TITLE" || fail "no main window"
main=$(window_of "$first" "$MAIN_SIZE" "$TITLE")
before=$(folder_state)

# Another shell: its own runtime and temporary folders.
mkdir -m 700 "$WORK/run2" "$WORK/tmp2"
XDG_RUNTIME_DIR="$WORK/run2" TMPDIR="$WORK/tmp2" start_program second
second=$(pid_of second)
# The notice is the second instance's only window; it carries the program's title.
wait_for 60 has_window "$second" '.*' "$TITLE" || fail "no notice from the second start"
notice=$(window_of "$second" '.*' "$TITLE")
[ "$(windows_of "$second" | wc -l)" -eq 1 ] || fail "the second start showed more than the notice"
has_window "$second" "$SPLASH_SIZE" '.*' && fail "the second start showed a splash"
has_window "$second" "$MAIN_SIZE" '.*' && fail "the second start showed a main window"
press "$notice" Return
wait_for 60 not_running "$second" || fail "the second start did not end after OK"
status=0
wait "$second" || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"

# Another user who shares the folder is refused the same way: the lock is the folder's.
chmod 755 "$WORK"
chmod 777 "$FOLDER"
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$WORK" XDG_RUNTIME_DIR= \
  "$ORLENBY" --folder "$FOLDER" 2>"$WORK/user.err" &
user=$!
PIDS+=("$user")
wait_for 60 has_window "$user" '.*' "$TITLE" || fail "no notice for another user's start"
notice=$(window_of "$user" '.*' "$TITLE")
has_window "$user" "$SPLASH_SIZE" '.*' && fail "another user's start showed a splash"
has_window "$user" "$MAIN_SIZE" '.*' && fail "another user's start showed a main window"
press "$notice" Return
wait_for 60 not_running "$user" || fail "another user's start did not end after OK"

# The first goes on, untouched.
running "$first" || fail "the first instance ended"
[ "$(window_of "$first" "$MAIN_SIZE" "$TITLE")" = "$main" ] || fail "the first lost its window"
[ "$(folder_state)" = "$before" ] || fail "the second start changed the program folder"

# Another program folder is another instance's business.
other=$WORK/other
mkdir -p "$other"
"$ORLENBY" --folder "$other" 2>"$WORK/other.err" &
third=$!
PIDS+=("$third")
wait_for 60 has_window "$third" "$SPLASH_SIZE" '.*' || fail "a start on another folder was refused"
echo PASS
