#!/usr/bin/env bash
# "orlenby print ... --pdf": on A4 and Letter, portrait and landscape, every mark of the page
# lands where the layout puts it, within 0.05 mm, measured in the PDF itself.
set -euo pipefail
orlenby=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pdf_marks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/folder
mkdir "$folder"
pictures=${ORLENBY_SOURCE_DIR:-$here/../..}/resources

# Label 3, 40; front 12, 21; back 20, 140; front 100 high, 110 wide; back 90 high, 150 wide;
# label 118 across.
printf '%s\r\n' 3 40 12 21 20 140 100 110 90 150 118 >"$work/layout.cfg"

for paper in A4 Letter; do
  for orientation in portrait landscape; do
    case $paper in A4) w=210; h=297 ;; Letter) w=215.9; h=279.4 ;; esac
    extra=()
    if [ $orientation = landscape ]; then
      extra=(--landscape)
      t=$w; w=$h; h=$t
    fi
    for job in front back both label calibration; do
      pdf=$work/$job-$paper-$orientation.pdf
      "$orlenby" --folder "$folder" print $job --layout "$work/layout.cfg" \
        --front "$pictures/front1.jpg" --back "$pictures/back1.jpg" --label "$pictures/label1.gif" \
        --pdf "$pdf" --paper $paper "${extra[@]}"
      expect_page "$pdf" $w $h
      front=$(rect 12 21 110 100)
      back=$(rect 20 140 150 90)
      case $job in
        front) expect_marks "$pdf" stroke "$front"; expect_marks "$pdf" image "$front" ;;
        back) expect_marks "$pdf" stroke "$back"; expect_marks "$pdf" image "$back" ;;
        both)
          expect_marks "$pdf" stroke "$front" "$back"
          expect_marks "$pdf" image "$front" "$back"
          ;;
        label)
          expect_marks "$pdf" stroke
          expect_marks "$pdf" image "$(rect 3 40 118 118)"
          ;;
        calibration) expect_marks "$pdf" stroke "$(circle 62 99 60)" "$(circle 62 99 18)" ;;
      esac
    done
  done
done
