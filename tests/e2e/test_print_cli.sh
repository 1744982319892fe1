#!/usr/bin/env bash
# "orlenby print" as a script sees it: exit status 0, 1 with one line on standard error that
# names the problem, or 2 (wrong usage) with one line naming the option, the value and what it
# may be; options are checked before any picture; and it needs no display.
set -euo pipefail
orlenby=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
printf '%s\r\n' 3 40 12 21 20 140 100 110 90 150 118 >"$work/good.cfg"
printf '%s\r\n' 3 40 12 21 20 140 100 110 90 150 >"$work/short.cfg"
printf '%s\r\n' 3 40 12 21 20 140 100 99999 90 150 118 >"$work/wide.cfg"
printf 'not a picture\n' >"$work/picture.jpg"

fail=0
# run STATUS PATTERN ARGS...: the exit status, and standard error matching PATTERN (one line
# unless the status is 0).
run() {
  local want=$1 pattern=$2 status=0
  shift 2
  "$orlenby" --folder "$work/folder" "$@" >"$work/out" 2>"$work/err" || status=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$status" != "$want" ] || { [ -n "$pattern" ] && ! grep -q -- "$pattern" "$work/err"; } ||
    { [ "$want" != 0 ] && [ "$lines" != 1 ]; }; then
    echo "FAIL: orlenby $*: status $status (expected $want), standard error:" >&2
    cat "$work/err" >&2
    fail=1
  fi
}

run 0 '' print calibration --layout "$work/good.cfg" --pdf "$work/ok.pdf"
[ -s "$work/ok.pdf" ] || { echo "FAIL: no PDF written" >&2; fail=1; }
run 1 'has 10 lines; it needs 11' print front --layout "$work/short.cfg" --pdf "$work/x.pdf"
run 1 'out of range' print front --layout "$work/wide.cfg" --pdf "$work/x.pdf"
run 1 "front cover picture $work/picture.jpg: not a picture" print front --layout "$work/good.cfg" --front "$work/picture.jpg" \
  --pdf "$work/x.pdf"
run 1 'no such printer: no-such-queue' print front --layout "$work/good.cfg" \
  --printer no-such-queue
[ ! -e "$work/x.pdf" ] || { echo "FAIL: a failed job left a PDF behind" >&2; fail=1; }
# Wrong usage: status 2 and one line, whatever the option; the folder has no pictures, and the
# options are what is said.
run 2 '^orlenby: --paper Q7: no such paper size' print label --paper Q7 --pdf "$work/x.pdf"
run 2 '^orlenby: --fill zoom: the fill is stretch, fit or crop$' print front --fill zoom
run 2 '^orlenby: --bleed -1: the bleed is from 0 to 2 mm$' print label --bleed -1
run 2 '^orlenby: --label-shape bogus: the label shape is square or disc$' \
  print label --label-shape bogus
run 2 '^orlenby: --label-shape round: ' print label --label-shape round
run 2 '^orlenby: --hole 70: the hole is a diameter from 5 to 60 mm, or none$' print label --hole 70
run 2 '^orlenby: which job?' print
run 2 'no such job' print cover
run 2 'unknown option' print front --colour red
run 2 '--pdf needs a value, not the option --landscape' print front --pdf --landscape
[ ! -e ./--landscape ] ||
  { echo "FAIL: a file named --landscape was written" >&2; fail=1; }
run 2 '^orlenby: --pdf needs a value$' print front --pdf
run 2 '^orlenby: --measured 1,2,3: four numbers are needed' align --printer P --measured 1,2,3
run 2 '^orlenby: unknown option: --colour' --colour
# A failed run: status 1, still said before any picture is looked at.
run 1 '^orlenby: PDF file /nonexistent/x.pdf: No such file or directory$' \
  print label --pdf /nonexistent/x.pdf
run 1 "^orlenby: program folder $work/nope: No such file or directory$" --folder "$work/nope"
run 0 '' print --help
grep -q -- '--landscape' "$work/out" || { echo "FAIL: print --help shows no usage" >&2; fail=1; }
run 0 '' --help
grep -q -- 'print JOB' "$work/out" || { echo "FAIL: --help does not show print" >&2; fail=1; }
exit $fail
