#!/usr/bin/env bash
# A disc job through a real CUPS scheduler: a queue of the test's own with Gutenprint's Epson
# description, held so that the job waits there, receives the disc options and the tray's
# alignment as job attributes; a queue without a tray is refused in one line before anything
# is sent.
set -euo pipefail
orlenby=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cups_queue.sh"

driver=/usr/lib/cups/driver/gutenprint.5.3
[ -x "$driver" ] || { echo "Gutenprint is not installed: skipped"; exit 0; }

work=$(mktemp -d)
queue=orlenby-disc-$$
plain=orlenby-disc-plain-$$
mkdir -p "$work/folder"
trap 'cancel -a "$queue" 2>/dev/null || true; lpadmin -x "$queue" 2>/dev/null || true;
      lpadmin -x "$plain" 2>/dev/null || true; rm -rf "$work"' EXIT
cups_start
"$driver" cat gutenprint.5.3://escp2-r300/expert >"$work/epson.ppd"
# Nothing listens on the discard port of the loopback address, and the queue is stopped: the
# job stays in the queue with its attributes.
lpadmin -p "$queue" -v socket://127.0.0.1:9 -P "$work/epson.ppd" 2>/dev/null
cupsaccept "$queue"
cupsdisable "$queue"
lpadmin -p "$plain" -v socket://127.0.0.1:9 -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
cupsaccept "$plain"
cupsdisable "$plain"

label=${ORLENBY_SOURCE_DIR:-$here/../..}/resources/label1.gif
"$orlenby" --folder "$work/folder" align --printer "$queue" --disc --measured 1,-2 >/dev/null
"$orlenby" --folder "$work/folder" print disc --printer "$queue" --label "$label" \
  --disc-inner 16

job=$(lpstat -o "$queue" | awk 'NR == 1 { print $1 }')
[ -n "$job" ] || { echo "no job reached $queue" >&2; exit 1; }
cat >"$work/get.test" <<TEST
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
attributes=$(ipptool -tv "ipp://localhost/printers/$queue" "$work/get.test")
# 1 mm right, 2 mm up measured: moved back by -2.83 pt across and 5.67 pt down.
for expected in "InputSlot (nameWithoutLanguage) = CD" "PageSize (nameWithoutLanguage) = CD5Inch" \
  "StpCDInnerRadius (nameWithoutLanguage) = Small" \
  "StpCDXAdjustment (nameWithoutLanguage) = Custom.-2.83" \
  "StpCDYAdjustment (nameWithoutLanguage) = Custom.5.67" \
  "document-format (mimeMediaType) = application/pdf"; do
  grep -qF "$expected" <<<"$attributes" || { echo "job lacks: $expected" >&2; exit 1; }
done

# The queue without a tray: one line, status 1, no job.
status=0
said=$("$orlenby" --folder "$work/folder" print disc --printer "$plain" --label "$label" 2>&1) ||
  status=$?
[ "$status" -eq 1 ] || { echo "expected status 1, got $status" >&2; exit 1; }
[ "$said" = "orlenby: printer $plain has no disc tray among its options; print the label on a label sheet with \"print label\" instead" ] ||
  { echo "unexpected: $said" >&2; exit 1; }
[ -z "$(lpstat -o "$plain")" ] || { echo "a job reached $plain" >&2; exit 1; }
echo "disc job through CUPS: ok"
