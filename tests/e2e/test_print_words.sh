#!/usr/bin/env bash
# Words on the covers from "orlenby print": --title and --artist reach the PDF as text, the
# words the window kept in orlenby.ini print without options, --no-text prints none, and a
# font family that is not installed, like words that do not fit, is one warning line, the job
# printed all the same.
set -euo pipefail
orlenby=$1
pictures=${ORLENBY_SOURCE_DIR:?}/resources
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder" "$work/kept"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
printf '%s\r\n' 3 40 12 21 20 140 100 110 90 150 118 >"$work/layout.cfg"
# What the window keeps once a title and an artist are typed in its Text dialog.
printf '[text]\ntitle=Kept\nartist=Band\n' >"$work/kept/orlenby.ini"
cp "$work/kept/orlenby.ini" "$work/kept.ini"
# A title of two lines in a front block far too small for it at its one size.
mkdir "$work/tight"
printf '%s\n' '[text]' 'title=Far too long\na title for so small a box' 'front.blocks=1' \
  '[text.front.1]' 'words=title' 'box=0.4,0.4,0.1,0.05' 'size=40' 'minimum=40' \
  >"$work/tight/orlenby.ini"

fail=0
# expect FOLDER STATUS STANDARD-ERROR FOUND ABSENT ARGS...: the exit status, standard error
# (one line matching the extended expression, or nothing when it is empty), and the words
# pdftotext finds in the PDF and does not (blank-separated lists).
expect() {
  local folder=$1 want=$2 said=$3 found=$4 absent=$5 status=0
  shift 5
  rm -f "$work/out.pdf"
  "$orlenby" --folder "$folder" print "$@" --layout "$work/layout.cfg" \
    --front "$pictures/front1.jpg" --back "$pictures/back1.jpg" \
    --label "$pictures/label1.gif" --fill crop --pdf "$work/out.pdf" 2>"$work/err" || status=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$status" != "$want" ] || { [ -z "$said" ] && [ -s "$work/err" ]; } ||
    { [ -n "$said" ] && { [ "$lines" != 1 ] || ! grep -Eqx -- "$said" "$work/err"; }; }; then
    echo "FAIL: orlenby print $*: status $status (expected $want), standard error:" >&2
    cat "$work/err" >&2
    echo "expected: $said" >&2
    fail=1
  fi
  [ "$want" = 0 ] || return 0
  local text word
  text=$(pdftotext "$work/out.pdf" - 2>/dev/null | tr -s ' \n' '\n') ||
    { echo "FAIL: orlenby print $*: no PDF" >&2; fail=1; return 0; }
  for word in $found; do
    grep -qx -- "$word" <<<"$text" ||
      { echo "FAIL: orlenby print $*: \"$word\" not in the PDF" >&2; fail=1; }
  done
  for word in $absent; do
    if grep -qx -- "$word" <<<"$text"; then
      echo "FAIL: orlenby print $*: \"$word\" in the PDF" >&2
      fail=1
    fi
  done
}

expect "$work/folder" 0 "" "Blue Miles" "" front --title Blue --artist Miles
expect "$work/folder" 0 "" "Blue Miles" "" label --title Blue --artist Miles
expect "$work/kept" 0 "" "Kept Band" "" both
expect "$work/kept" 0 "" "Kept Band" "" label
expect "$work/kept" 0 "" "New Band" "Kept" front --title New
expect "$work/kept" 0 "" "" "Kept Band" both --no-text
expect "$work/kept" 0 "" "" "Kept Band" label --no-text
# The family named instead is whichever this machine's fonts give.
expect "$work/folder" 0 'orlenby: warning: no font family "Foo Sans" here: the words are set in [^"]+\.' \
  "Blue" "" front --title Blue --font "Foo Sans"
# Words that do not fit: one line, whatever line breaks they hold, and the job printed.
expect "$work/tight" 0 'orlenby: warning: The front cover title does not fit at 40 pt: .*' "" "" front
expect "$work/folder" 2 "orlenby: --no-text prints no words; it cannot go with --title" "" "" \
  front --no-text --title Blue
# Nothing the options said is kept.
cmp -s "$work/kept/orlenby.ini" "$work/kept.ini" || { echo "FAIL: orlenby.ini changed" >&2; fail=1; }
exit $fail
