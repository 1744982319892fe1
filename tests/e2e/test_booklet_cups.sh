#!/usr/bin/env bash
# "orlenby print booklet" through a real CUPS server: on a queue whose driver offers two-sided
# printing, one job of every sheet side in order, sent two-sided on the short edge; on a queue
# without, the fronts and the page that says how to turn the stack as one one-sided job, then,
# once a line is read, the backs as a second. The queues' backend keeps each job's options as
# the scheduler hands them over (the job's "sides") and the job itself as a PDF, whose halves
# are checked for ink: the front cover's title on page 1, the track list on page 2. Starts the
# scheduler when it is not running (root only); the queues are this run's own.
set -euo pipefail
orlenby=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cups_queue.sh"
pictures=${ORLENBY_SOURCE_DIR:-$here/../..}/resources

backend=/usr/lib/cups/backend/orlenby-record
cat >"$backend.tmp" <<'BACKEND'
#!/bin/sh
# CUPS backend for tests: orlenby-record:/NAME reads OUT from /etc/cups/orlenby-record-NAME.conf
# and writes each job's options as OUT/job-ID.options and the job as OUT/job-ID.pdf.
if [ $# -eq 0 ]; then
  echo 'direct orlenby-record "Unknown" "Orlenby test printer that keeps its jobs"'
  exit 0
fi
name=${DEVICE_URI#orlenby-record:/}
. "/etc/cups/orlenby-record-$name.conf" || exit 1
printf '%s\n' "$5" >"$OUT/job-$1.options"
tmp="$OUT/.job-$1.pdf"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$tmp" -f "${6:--}" >&2 || exit 1
chmod 644 "$OUT/job-$1.options" "$tmp"
mv "$tmp" "$OUT/job-$1.pdf"
BACKEND
chmod 0700 "$backend.tmp"
mv "$backend.tmp" "$backend"

work=$(mktemp -d)
chmod 755 "$work"
mkdir -p "$work/folder"
one=orlenby-booklet-$$
two=orlenby-booklet-duplex-$$
remove() {
  lpadmin -x "$1" 2>/dev/null || true
  rm -f "/etc/cups/orlenby-record-$1.conf"
}
trap 'remove "$one"; remove "$two"; rm -rf "$work"' EXIT
cups_start

# add QUEUE DUPLEX: a queue with the test margins, its driver offering two-sided printing or
# not, whose jobs land in $work/QUEUE.
add() {
  local name=$1 ppd=$work/$1.ppd
  mkdir -p "$work/$name"
  chmod 777 "$work/$name"
  cups_margin_ppd "$ppd"
  if [ "$2" = yes ]; then
    cat >>"$ppd" <<'EOF'
*OpenUI *Duplex/Two-Sided: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
EOF
  fi
  printf 'OUT=%s\n' "$work/$name" >"/etc/cups/orlenby-record-$name.conf"
  lpadmin -p "$name" -E -v "orlenby-record:/$name" -P "$ppd" -o PageSize=A4 2>/dev/null
  cupsenable "$name" && cupsaccept "$name"
}
add "$one" no
add "$two" yes

printf 'Quayside\t3:20\nLanterns\t4:05\nUndertow\t5:12\n' >"$work/tracks.txt"

fail=0
check() {
  if ! eval "$1"; then
    echo "FAIL: $2" >&2
    fail=1
  fi
}

# jobs_of QUEUE: waits for the queue's jobs to be written, then lists them oldest first.
jobs_of() {
  cups_wait_done "$1" >&2
  for _ in $(seq 50); do
    [ -z "$(ls "$work/$1"/.job-* 2>/dev/null)" ] && break
    sleep 0.2
  done
  ls "$work/$1"/job-*.pdf 2>/dev/null | sort -t- -k2 -n
}

# inked PDF PAGE: which halves of the spread carry ink on the page: "left", "right", "both" or
# "none". The landscape sheet lies a quarter turn anticlockwise on the upright paper, so the
# spread's right half (page 1's place on the first front) is the paper's upper part.
inked() {
  pdftoppm -f "$2" -l "$2" -r 25.4 -gray "$1" "$work/ink" 2>/dev/null
  python3 - "$work"/ink-*.pgm <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
width, height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
def dark(x0, x1, y0, y1):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if pixels[y * width + x] < 128)
# One pixel a millimetre: the spread's halves, well inside their edges and away from the marks.
right = dark(52, 160, 34, 144) > 3
left = dark(52, 160, 154, 264) > 3
print("both" if left and right else "left" if left else "right" if right else "none")
EOF
  rm -f "$work"/ink-*.pgm
}

pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
sides() { grep -Eo 'sides=[a-z-]+' "${1%.pdf}.options" || echo "sides=(none)"; }

booklet() {
  local queue=$1
  shift
  "$orlenby" --folder "$work/folder" print booklet --pages 8 --front "$pictures/front1.jpg" \
    --tracks "$work/tracks.txt" --title "Evening Tide" --printer "$queue" "$@"
}

# Two-sided: one job of four sides in sheet order (8|1, 2|7, 6|3, 4|5), short edge.
booklet "$two" </dev/null
mapfile -t jobs < <(jobs_of "$two")
check '[ "${#jobs[@]}" = 1 ]' "the two-sided booklet is one job (${#jobs[@]})"
if [ "${#jobs[@]}" = 1 ]; then
  check '[ "$(pages "${jobs[0]}")" = 4 ]' "four sides in the two-sided job"
  check '[ "$(sides "${jobs[0]}")" = sides=two-sided-short-edge ]' \
    "sent two-sided on the short edge: $(sides "${jobs[0]}")"
  got="$(inked "${jobs[0]}" 1) $(inked "${jobs[0]}" 2) $(inked "${jobs[0]}" 3) $(inked "${jobs[0]}" 4)"
  check '[ "$got" = "right left none none" ]' \
    "the title on page 1 (first front, right), the track list on page 2 (first back, left): $got"
fi

# One side at a time: the fronts and the turning page, then the backs once a line is read.
printf '\n' | booklet "$one" 2>"$work/err"
mapfile -t jobs < <(jobs_of "$one")
check '[ "${#jobs[@]}" = 2 ]' "two jobs on the one-sided queue (${#jobs[@]})"
if [ "${#jobs[@]}" = 2 ]; then
  check '[ "$(pages "${jobs[0]}")" = 3 ] && [ "$(pages "${jobs[1]}")" = 2 ]' \
    "two fronts and the turning page, then two backs"
  for job in "${jobs[@]}"; do
    check '[ "$(sides "$job")" != sides=two-sided-short-edge ] && [ "$(sides "$job")" != sides=two-sided-long-edge ]' \
      "a one-sided job is not sent two-sided: $(sides "$job")"
  done
  got="$(inked "${jobs[0]}" 1) $(inked "${jobs[0]}" 2) $(inked "${jobs[0]}" 3) / $(inked "${jobs[1]}" 1) $(inked "${jobs[1]}" 2)"
  check '[ "$got" = "right none both / left none" ]' \
    "8|1, 6|3, the turning page, then 2|7, 4|5: $got"
fi
check 'grep -q "press Enter" "$work/err"' "the run says when to put the stack back"

exit $fail
