#!/usr/bin/env bash
# Options > Print on Disc... from the window: the preview shows, Print sends the job, and a
# held queue of the test's own with Gutenprint's Canon description receives it with the disc
# tray, the disc page and the disc type set.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cups_queue.sh"

driver=/usr/lib/cups/driver/gutenprint.5.3
[ -x "$driver" ] || { echo "Gutenprint is not installed: skipped"; exit 0; }
cups_start
queue=orlenby-disc-window-$$
"$driver" cat gutenprint.5.3://bjc-PIXMA-iP4200/expert >"$WORK/canon.ppd"
lpadmin -p "$queue" -v socket://127.0.0.1:9 -P "$WORK/canon.ppd" 2>/dev/null
cupsaccept "$queue"
cupsdisable "$queue"
# The queue goes with the rest; the test's own status is kept for cleanup to report.
trap 'kept=$?; cancel -a "$queue" 2>/dev/null || true; lpadmin -x "$queue" 2>/dev/null || true; (exit $kept); cleanup' EXIT

# The printer the window starts with, as Printer Setup would have left it.
printf '[printer]\nname=%s\npaper=Letter\npaperWidth=215.9\npaperHeight=279.4\norientation=portrait\n' \
  "$queue" >"$FOLDER/orlenby.ini"

start_display
start_program app
pid=$(pid_of app)
wait_for 60 has_window "$pid" "$SPLASH_SIZE" '.*' || fail "no splash"
press "$(window_of "$pid" "$SPLASH_SIZE" '.*')" space
wait_for 60 has_window "$pid" "$MAIN_SIZE" "$TITLE" || fail "no main window"
main=$(window_of "$pid" "$MAIN_SIZE" "$TITLE")

press "$main" alt+o
press "$main" d
wait_for 60 has_window "$pid" '.*' 'Print on Disc' || fail "no disc preview"
press "$(window_of "$pid" '.*' 'Print on Disc')" Return
wait_for 60 no_window "$pid" '.*' 'Print on Disc' || fail "the preview stayed"
wait_for 60 test -n "$(lpstat -o "$queue")" || fail "no job reached $queue"

job=$(lpstat -o "$queue" | awk 'NR == 1 { print $1 }')
cat >"$WORK/get.test" <<TEST
{
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri \$uri
  ATTR integer job-id ${job##*-}
  ATTR keyword requested-attributes all
}
TEST
attributes=$(ipptool -tv "ipp://localhost/printers/$queue" "$WORK/get.test")
for expected in "InputSlot (nameWithoutLanguage) = CD" "PageSize (nameWithoutLanguage) = CD5Inch" \
  "MediaType (nameWithoutLanguage) = DiscCompat" \
  "StpCDInnerRadius (nameWithoutLanguage) = None"; do
  grep -qF "$expected" <<<"$attributes" || fail "job lacks: $expected"
done
echo PASS
