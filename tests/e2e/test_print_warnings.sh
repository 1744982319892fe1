#!/usr/bin/env bash
# "orlenby print" warns on standard error of what will not print as laid out, and prints all the
# same (exit status 0): a stretched photo squeezed out of its proportions is said; a cropped
# photo's cut-off overflow is not taken for a page that runs off the paper.
set -euo pipefail
orlenby=$1
pictures=${ORLENBY_SOURCE_DIR:?}/resources
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# back1.jpg is 375 x 300 pixels (5:4); the front box is 120 x 120 mm at Left 5.
printf '%s\r\n' 15 15 5 15 15 140 120 120 118 150 118 >"$work/layout.cfg"

fail=0
# expect STATUS WANTED-STANDARD-ERROR ARGS...
expect() {
  local want=$1 said=$2 status=0
  shift 2
  "$orlenby" --folder "$work/folder" print "$@" --layout "$work/layout.cfg" \
    --pdf "$work/out.pdf" 2>"$work/err" || status=$?
  if [ "$status" != "$want" ] || [ "$(cat "$work/err")" != "$said" ]; then
    echo "FAIL: orlenby print $*: status $status (expected $want), standard error:" >&2
    cat "$work/err" >&2
    echo "expected: $said" >&2
    fail=1
  fi
  [ -s "$work/out.pdf" ] || { echo "FAIL: orlenby print $*: no PDF" >&2; fail=1; }
  rm -f "$work/out.pdf"
}

expect 0 "orlenby: warning: The CD label's picture is squeezed 20 % across: print it with --fill fit or --fill crop." \
  label --label "$pictures/back1.jpg"
expect 0 "" label --label "$pictures/back1.jpg" --fill crop
expect 0 "" label --label "$pictures/label1.gif"
# Cropped, the photo would reach 10 mm past the left edge, but the crop cuts that off.
expect 0 "" front --front "$pictures/back1.jpg" --fill crop
exit $fail
