#!/usr/bin/env bash
# Layout presets printed through a real CUPS queue whose driver declares uneven hardware
# margins: the label of a label sheet, a whole sheet, and the tray card of a jewel case land where the sheet or
# the case puts them on the paper, fractions of a millimetre included, within 0.05 mm. Also
# what the command line says of a page that runs off the printable area.
set -euo pipefail
orlenby=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pdf_marks.sh"
source "$here/cups_queue.sh"

cups_test_queue orlenby-presets

pictures=${ORLENBY_SOURCE_DIR:-$here/../..}/resources

# print_job JOB [ARGS...]: prints through the queue and leaves the path of the PDF in $pdf and
# what the program said on standard error in $said.
print_job() {
  rm -f "$out"/*
  said=$("$orlenby" --folder "$work/folder" print "$@" --printer "$queue" \
    --front "$pictures/front1.jpg" --back "$pictures/back1.jpg" \
    --label "$pictures/label1.gif" 2>&1 >/dev/null)
  cups_wait_pdf "$queue" "$out"
}

# The upper label of an A4 2-up sheet: 117 mm across at (46.5, 21.4) on the paper, a 41 mm
# hole; cut circles at the label's edge and hole, the picture clipped to the same square.
print_job label --preset a4-117-upper --cut-lines
expect_page "$pdf" 210 297
expect_marks "$pdf" stroke "$(rect 46.5 21.4 117 117)" "$(circle 105 79.9 20.5)"
expect_marks "$pdf" image "$(rect 46.5 21.4 117 117)"
[ -z "$said" ] || { echo "unexpected: $said" >&2; exit 1; }

# The lower label, with a bleed: the picture runs 1 mm past the edge, the cut circle does not.
print_job label --preset a4-117-lower --cut-lines --bleed 1
expect_marks "$pdf" stroke "$(rect 46.5 159.83 117 117)" "$(circle 105 218.33 20.5)"
expect_marks "$pdf" image "$(rect 45.5 158.83 119 119)"

# A Letter sheet: 4.625 in labels centred 4.25 in across and 3 in down.
print_job label --preset letter-117-upper --paper Letter --cut-lines
expect_page "$pdf" 215.9 279.4
expect_marks "$pdf" stroke "$(circle 107.95 76.2 58.7375)" "$(circle 107.95 76.2 20.6375)"

# A whole sheet named as Find names it: Herma 5115's two 116 mm labels at (47, 16.5) and
# (47, 164.5), each with its 41 mm hole; --labels 2 prints the lower one alone.
print_job label --preset "herma 5115" --cut-lines
expect_marks "$pdf" stroke "$(rect 47 16.5 116 116)" "$(circle 105 74.5 20.5)" \
  "$(rect 47 164.5 116 116)" "$(circle 105 222.5 20.5)"
print_job label --preset "herma 5115" --labels 2 --cut-lines
expect_marks "$pdf" stroke "$(rect 47 164.5 116 116)" "$(circle 105 222.5 20.5)"

# The tray card: 150 x 118 mm centred across A4, 140 mm down; its fold lines 6.5 mm in.
print_job back --preset jewel-tray
expect_marks "$pdf" stroke "$(rect 30 140 150 118)" "$(rect 36.5 140 0 118)" "$(rect 173.5 140 0 118)"
expect_marks "$pdf" image "$(rect 30 140 150 118)"

# The designed layout in landscape runs off the paper: said, and printed all the same.
printf '%s\r\n' 15 15 15 15 15 140 120 120 118 150 118 >"$work/layout.cfg"
print_job both --layout "$work/layout.cfg" --landscape
case $said in
"orlenby: warning: The back cover runs "*" mm off the bottom of the printable area.") ;;
*) echo "expected one warning, got: $said" >&2; exit 1 ;;
esac
# The list names every preset, the user's own after the built-in ones.
printf '[preset]\nname=My sheet\nlabel=40 20.5 117 117\nshape=disc\nhole=41\n' \
  >"$work/folder/presets.ini"
listed=$("$orlenby" --folder "$work/folder" presets)
grep -q $'^avery-l6015-upper\tAvery L6015, upper label\t210 x 297 mm\tlabel 117 mm at (46.5, 21.4)$' \
  <<<"$listed" || { echo "presets list: $listed" >&2; exit 1; }
[ "$(tail -n 1 <<<"$listed")" = $'My sheet\tMy sheet\tany paper\tlabel 117 mm at (40, 20.5)' ] ||
  { echo "user preset not listed last: $listed" >&2; exit 1; }
echo "presets landed; warning said: $said"
