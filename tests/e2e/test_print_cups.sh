#!/usr/bin/env bash
# Prints through a real CUPS server to a PDF queue whose driver declares uneven hardware
# margins: the marks land at the printable area's corner plus the layout's millimetres, within
# 0.05 mm, in portrait and in landscape. Starts the scheduler when it is not running (root
# only); the queue and its output folder are this run's own and are removed at the end. A
# scheduler that this test started is left running: it is idle and harmless.
set -euo pipefail
orlenby=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pdf_marks.sh"
source "$here/cups_queue.sh"

cups_test_queue orlenby-test

# Label 3, 40; front 12, 21; back 20, 140; front 100 high, 110 wide; back 90 high, 150 wide;
# label 118 across.
printf '%s\r\n' 3 40 12 21 20 140 100 110 90 150 118 >"$work/layout.cfg"

# The printable area's corner on A4 (595 x 842 pt) as the queue's driver declares it.
left=$(awk -v p=$CUPS_MARGIN_LEFT 'BEGIN { print p * 25.4 / 72 }')
top=$(awk -v p=$CUPS_MARGIN_TOP 'BEGIN { print p * 25.4 / 72 }')
bottom=$(awk -v p=$CUPS_MARGIN_BOTTOM 'BEGIN { print p * 25.4 / 72 }')
paper_height=$(awk 'BEGIN { print 842 * 25.4 / 72 }')

pictures=${ORLENBY_SOURCE_DIR:-$here/../..}/resources

# print_job JOB [ARGS...]: prints through the queue and leaves the path of the PDF it made in
# $pdf.
print_job() {
  rm -f "$out"/*
  "$orlenby" --folder "$work/folder" print "$@" --layout "$work/layout.cfg" --printer "$queue" \
    --front "$pictures/front1.jpg" --back "$pictures/back1.jpg" --label "$pictures/label1.gif"
  cups_wait_pdf "$queue" "$out"
}

# upright X0 Y0 X1 Y1: where a rectangle of the portrait page lands on the paper.
upright() {
  awk -v l=$left -v t=$top -v x0=$1 -v y0=$2 -v x1=$3 -v y1=$4 \
    'BEGIN { printf "%.4f %.4f %.4f %.4f", l + x0, t + y0, l + x1, t + y1 }'
}

# turned X0 Y0 X1 Y1: where a rectangle of the landscape page lands on the upright paper. The
# page lies a quarter turn anticlockwise on it, so its printable corner is the paper's
# bottom-left one: a point (x, y) of the page lands at (left margin + y, paper height - bottom
# margin - x).
turned() {
  awk -v l=$left -v h=$paper_height -v b=$bottom -v x0=$1 -v y0=$2 -v x1=$3 -v y1=$4 \
    'BEGIN { printf "%.4f %.4f %.4f %.4f", l + y0, h - b - x1, l + y1, h - b - x0 }'
}

for place in upright turned; do
  extra=()
  [ $place = turned ] && extra=(--landscape)

  print_job both "${extra[@]}"
  expect_page "$pdf" 210 297
  front=$($place 12 21 122 121)
  back=$($place 20 140 170 230)
  expect_marks "$pdf" stroke "$front" "$back"
  expect_marks "$pdf" image "$front" "$back"

  print_job calibration "${extra[@]}"
  expect_page "$pdf" 210 297
  expect_marks "$pdf" stroke "$($place 2 39 122 159)" "$($place 44 81 80 117)"
done
