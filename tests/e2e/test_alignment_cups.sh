#!/usr/bin/env bash
# A badly aligned printer, simulated by a print queue whose backend moves and scales every page:
# "orlenby print alignment" prints the sheet through it uncorrected, its crosses are "measured"
# to 0.1 mm as a user would, "orlenby align" stores the readings, and from then on the four jobs
# and the calibration circles, portrait and landscape, printed with "orlenby print", land within
# 0.15 mm of where a perfect printer puts them. Also checks that the jobs ask CUPS for
# print-scaling=none and that the preview stays as designed. Needs root and ghostscript; the
# queue, its backend's settings and the output are this run's own and are removed at the end.
set -euo pipefail
orlenby=$1
here=$(cd "$(dirname "$0")" && pwd)
pictures=${ORLENBY_SOURCE_DIR:-$here/../..}/resources
alignprint=${ORLENBY_ALIGNPRINT:-$(dirname "$1")/tests/alignprint}
source "$here/pdf_marks.sh"
source "$here/cups_queue.sh"
source "$here/distort_queue.sh"

if ! command -v gs >/dev/null; then
  echo "ghostscript is missing (scripts/deps.sh test installs it)" >&2
  exit 1
fi

work=$(mktemp -d)
queue=orlenby-align-$$
out=$work/out
folder=$work/folder
mkdir -p "$out" "$folder"
chmod 755 "$work"
chmod 777 "$out"
cleanup() {
  distort_remove_queue "$queue"
  distort_remove_queue "$queue-wide"
  rm -rf "$work"
}
trap cleanup EXIT

cups_start
distort_install_backend
distort_add_queue "$queue" "$out" 2>/dev/null

# Label 3, 40; front 12, 21; back 20, 125; front 100 high, 110 wide; back 70 high, 150 wide;
# label 118 across: everything on the printable area upright and turned.
printf '%s\r\n' 3 40 12 21 20 125 100 110 70 150 118 >"$work/layout.cfg"

# run ORLENBY-ARGS...: prints through the queue and leaves the PDF it made in $pdf, the job's
# number in $job.
run() {
  rm -f "$out"/*.pdf
  "$orlenby" --folder "$folder" print "$@" --printer "$queue"
  cups_wait_done "$queue"
  for _ in $(seq 100); do
    pdf=$(ls -t "$out"/job-*.pdf 2>/dev/null | head -n 1 || true)
    if [ -n "$pdf" ]; then
      job=$(basename "$pdf" .pdf)
      job=${job#job-}
      return 0
    fi
    sleep 0.2
  done
  echo "no PDF came out of $queue" >&2
  return 1
}

# print_job WHAT ORIENTATION: one of the jobs through the queue.
print_job() {
  local extra=()
  [ "$2" = landscape ] && extra=(--landscape)
  run "$1" "${extra[@]}" --layout "$work/layout.cfg" --front "$pictures/front1.jpg" \
    --back "$pictures/back1.jpg" --label "$pictures/label1.gif"
}

# marks FILE: every stroke and picture of the page, one "kind L T R B" line each (mm).
marks() { pdf_marks "$1" | awk '$1 != "page"'; }

# crosses FILE: the two crosses' centres "AX AY BX BY", from their vertical and horizontal lines
# (the circles around them are neither).
crosses() {
  pdf_marks "$1" | awk '
    $1 != "stroke" { next }
    $4 - $2 < 0.01 && $5 - $3 > 5 { x[nx++] = $2 }
    $5 - $3 < 0.01 && $4 - $2 > 5 { y[ny++] = $3 }
    END {
      if (nx != 2 || ny != 2) { print "expected two crosses" > "/dev/stderr"; exit 1 }
      printf "%.4f %.4f %.4f %.4f\n", x[0], y[0], x[1], y[1]
    }'
}

# compare REFERENCE FILE TOLERANCE: the same marks, every edge within the tolerance (mm);
# prints the largest difference.
compare() {
  paste -d' ' <(marks "$1") <(marks "$2") | awk -v tol="$3" -v name="$4" '
    {
      if ($1 != $6) { print name ": marks differ in kind or number" > "/dev/stderr"; bad = 1; exit }
      for (i = 2; i <= 5; i++) { d = $i - $(i + 5); if (d < 0) d = -d; if (d > worst) worst = d }
      n++
    }
    END {
      if (bad) exit 1
      if (n == 0) { print name ": no marks" > "/dev/stderr"; exit 1 }
      printf "%s: %d marks, largest difference %.3f mm\n", name, n, worst
      exit !(worst <= tol)
    }'
}

jobs=()
for what in front back both label calibration; do
  jobs+=("$what portrait" "$what landscape")
done

# What a perfect printer gives.
distort_set "$queue" "$out" 1 0 1 0
"$orlenby" --folder "$folder" align --printer "$queue" --reset
for j in "${jobs[@]}"; do
  read -r what orientation <<<"$j"
  print_job $what "$orientation"
  cp "$pdf" "$work/reference-$what-$orientation.pdf"
done

# The job asked CUPS for actual size.
options=$("$alignprint" --folder "$folder" options "$queue")
case " $options " in *" print-scaling none "*) ;; *) echo "job options: $options" >&2; exit 1 ;; esac
control=/var/spool/cups/c$(printf '%05d' "$job")
if [ -r "$control" ]; then
  # IPP: the name, two bytes of the value's length, the value.
  LC_ALL=C grep -a -q 'print-scaling..none' "$control" ||
    { echo "job $job has no print-scaling=none" >&2; exit 1; }
fi

# Shifts of a few millimetres and scales from 99 % to 101 %: s across, d across, s down, d down.
for distortion in "1 3.2 1 -2.7" "0.99 0 1.01 0" "1.008 -1.6 0.993 2.4"; do
  read -r sx dx sy dy <<<"$distortion"
  echo "printer error: across ${sx} x + ${dx} mm, down ${sy} y + ${dy} mm"
  distort_set "$queue" "$out" $sx $dx $sy $dy

  # The sheet is printed without correction, whatever is stored from the previous printer.
  run alignment
  read -r ax ay bx by < <(crosses "$pdf")
  awk -v ax=$ax -v ay=$ay -v bx=$bx -v by=$by -v sx=$sx -v dx=$dx -v sy=$sy -v dy=$dy 'BEGIN {
    e[1] = ax - (sx * 20 + dx); e[2] = ay - (sy * 20 + dy)
    e[3] = bx - (sx * 190 + dx); e[4] = by - (sy * 277 + dy)
    for (i = 1; i <= 4; i++) if (e[i] > 0.01 || e[i] < -0.01) {
      printf "the sheet is corrected: crosses at %s %s %s %s\n", ax, ay, bx, by > "/dev/stderr"
      exit 1
    }
  }'
  # Measured with a ruler: to a tenth of a millimetre.
  readings=$(awk -v r="$ax $ay $bx $by" 'BEGIN {
    n = split(r, v, " "); for (i = 1; i <= n; i++) printf "%s%.1f", (i > 1 ? "," : ""), v[i] }')
  "$orlenby" --folder "$folder" align --printer "$queue" --measured "$readings"

  for j in "${jobs[@]}"; do
    read -r what orientation <<<"$j"
    print_job $what "$orientation"
    compare "$work/reference-$what-$orientation.pdf" "$pdf" 0.15 "$what $orientation"
  done
done

# The preview shows the page as designed, while the print is corrected.
preview=$("$alignprint" --folder "$folder" preview "$queue")
[ "$preview" = "preview as designed; printer corrected" ] || { echo "$preview" >&2; exit 1; }
echo "$preview"

# The stored correction is shown, and reset.
shown=$("$orlenby" --folder "$folder" align --printer "$queue")
case $shown in "$queue: prints "*"(measured "*) echo "$shown" ;; *) echo "shown: $shown" >&2; exit 1 ;; esac
[ "$("$orlenby" --folder "$folder" align --printer "$queue" --reset)" = "$queue: no correction" ]

# Readings that cannot be right: exit status 1 and one line that names the problem.
if "$orlenby" --folder "$folder" align --printer "$queue" --measured 20,20,190,290 2>"$work/far"; then
  echo "a reading 13 mm off was stored" >&2
  exit 1
fi
grep -q "^orlenby: B from the top edge: 290.0 mm is more than 10 mm away" "$work/far" ||
  { cat "$work/far" >&2; exit 1; }

# A printer whose printable area starts 20.1 mm from the left edge cannot show mark A: it says
# so and prints nothing.
CUPS_MARGIN_LEFT=57 distort_add_queue "$queue-wide" "$out" 2>/dev/null
rm -f "$out"/*.pdf
if "$orlenby" --folder "$folder" print alignment --printer "$queue-wide" 2>"$work/refused"; then
  echo "the sheet was printed on a printer that cannot reach its marks" >&2
  exit 1
fi
message=$(grep '^orlenby: ' "$work/refused")
case $message in
*"cannot print closer than 20.1 mm to the paper's left edge"*) echo "refused: ${message#orlenby: }" ;;
*) echo "unexpected: $message" >&2; exit 1 ;;
esac
cups_wait_done "$queue-wide"
[ -z "$(ls "$out"/*.pdf 2>/dev/null)" ] || { echo "something was printed" >&2; exit 1; }
