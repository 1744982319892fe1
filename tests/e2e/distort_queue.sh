# Sourced by the alignment tests: a print queue that behaves like a badly aligned printer. Its
# backend runs every page it receives through Ghostscript, moved and scaled by known amounts,
# and writes the result as a PDF into a folder of the test's choosing. Needs root (a backend is
# installed into CUPS) and ghostscript.
#
# The distortion is given as a printer's error on the upright paper, from its top-left corner:
# what the job puts at c mm lands at a = s * c + d mm, along each axis.

distort_backend=/usr/lib/cups/backend/orlenby-distort

# Installs the backend (every run installs the same script).
distort_install_backend() {
  cat >"$distort_backend.tmp" <<'BACKEND'
#!/bin/sh
# CUPS backend for tests: orlenby-distort:/NAME reads /etc/cups/orlenby-distort-NAME.conf
# (OUT, TX, TY in points, SX, SY) and writes each job, moved and scaled, as OUT/job-ID.pdf.
if [ $# -eq 0 ]; then
  echo 'direct orlenby-distort "Unknown" "Orlenby test printer that moves and scales pages"'
  exit 0
fi
name=${DEVICE_URI#orlenby-distort:/}
. "/etc/cups/orlenby-distort-$name.conf" || exit 1
input=${6:--}
tmp="$OUT/.job-$1.pdf"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$tmp" \
  -c "<< /BeginPage { pop $TX $TY translate $SX $SY scale } >> setpagedevice" -f "$input" \
  >&2 || exit 1
chmod 644 "$tmp"
mv "$tmp" "$OUT/job-$1.pdf"
BACKEND
  chmod 0700 "$distort_backend.tmp"
  mv "$distort_backend.tmp" "$distort_backend"
}

# distort_add_queue NAME OUTDIR: a queue of A4 paper with the hardware margins of cups_queue.sh
# (which must be sourced first).
distort_add_queue() {
  local name=$1 out=$2 ppd
  ppd=$(mktemp --suffix=.ppd)
  cups_margin_ppd "$ppd"
  distort_set "$name" "$out" 1 0 1 0
  lpadmin -p "$name" -E -v "orlenby-distort:/$name" -P "$ppd" -o PageSize=A4 || {
    rm -f "$ppd"
    return 1
  }
  rm -f "$ppd"
  cupsenable "$name" && cupsaccept "$name"
}

# distort_set NAME OUTDIR SX DX SY DY: from now on the queue's pages land at a = s * c + d (mm)
# on the upright A4 paper. PostScript measures up from the bottom edge, in points.
distort_set() {
  local name=$1 out=$2
  awk -v sx="$3" -v dx="$4" -v sy="$5" -v dy="$6" -v out="$out" 'BEGIN {
    pt = 72 / 25.4; h = 842
    printf "OUT=%s\nSX=%.8f\nSY=%.8f\nTX=%.6f\nTY=%.6f\n", out, sx, sy, dx * pt, h * (1 - sy) - dy * pt
  }' >"/etc/cups/orlenby-distort-$name.conf"
}

distort_remove_queue() {
  lpadmin -x "$1" 2>/dev/null
  rm -f "/etc/cups/orlenby-distort-$1.conf"
}
