# Sourced by the tests that print through a real CUPS server: a cups-pdf queue of its own whose
# driver declares hardware margins, writing into a folder of the test's choosing.
#
# Margins of the queue, in points from each edge: the printable area starts 12 pt from the left
# and 18 pt from the top (4.2333 mm, 6.35 mm).
CUPS_MARGIN_LEFT=12
CUPS_MARGIN_BOTTOM=30
CUPS_MARGIN_RIGHT=20
CUPS_MARGIN_TOP=18

# Starts the scheduler unless it runs. cupsd daemonises; "lpstat -r" exits 0 either way.
cups_start() {
  if lpstat -r 2>/dev/null | grep -q 'scheduler is running'; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "CUPS is not running and only root can start it" >&2
    return 1
  fi
  mkdir -p /run/cups
  /usr/sbin/cupsd </dev/null >/dev/null 2>&1 || return 1
  for _ in $(seq 50); do
    lpstat -r 2>/dev/null | grep -q 'scheduler is running' && return 0
    sleep 0.2
  done
  echo "cupsd did not come up" >&2
  return 1
}

# cups_margin_ppd FILE: the cups-pdf driver with the margins above, written to FILE.
cups_margin_ppd() {
  awk -v l=$CUPS_MARGIN_LEFT -v b=$CUPS_MARGIN_BOTTOM -v r=$CUPS_MARGIN_RIGHT -v t=$CUPS_MARGIN_TOP '
    /^\*ImageableArea / {
      n = split($0, q, "\"")
      split(q[2], v, " ")
      printf "%s\"%d %d %d %d\"\n", q[1], v[1] + l, v[2] + b, v[3] - r, v[4] - t
      next
    }
    { print }' /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$1"
}

# cups_add_queue NAME OUTDIR: a PDF queue whose output lands in OUTDIR. The backend reads
# cups-pdf-NAME.conf for a device URI cups-pdf:/NAME, so queues of parallel runs stay apart.
cups_add_queue() {
  local name=$1 out=$2 ppd
  ppd=$(mktemp --suffix=.ppd)
  cups_margin_ppd "$ppd"
  printf 'Out %s\nLabel 0\nTitlePref 0\nAnonDirName %s\nGrp root\n' "$out" "$out" \
    >"/etc/cups/cups-pdf-$name.conf"
  lpadmin -p "$name" -E -v "cups-pdf:/$name" -P "$ppd" || { rm -f "$ppd"; return 1; }
  rm -f "$ppd"
  cupsenable "$name" && cupsaccept "$name"
}

cups_remove_queue() {
  local name=$1
  lpadmin -x "$name" 2>/dev/null
  rm -f "/etc/cups/cups-pdf-$name.conf"
}

# cups_wait_done NAME: until the queue holds no job (at most a minute).
cups_wait_done() {
  local name=$1
  for _ in $(seq 300); do
    [ -z "$(lpstat -o "$name" 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  echo "jobs still queued on $name" >&2
  return 1
}

# cups_test_queue PREFIX: a run of its own: $work (removed at exit) with $work/folder for the
# program folder, and a queue $queue (removed at exit) whose PDFs land in $out.
cups_test_queue() {
  work=$(mktemp -d)
  queue=$1-$$
  out=$work/out
  mkdir -p "$out" "$work/folder"
  chmod 755 "$work"
  chmod 777 "$out"
  trap 'cups_remove_queue "$queue"; rm -rf "$work"' EXIT
  cups_start
  cups_add_queue "$queue" "$out" 2>/dev/null
}

# cups_wait_pdf NAME OUTDIR: waits until the queue is done, then sets $pdf to the newest PDF in
# OUTDIR (at most ten seconds more for the backend to write it).
cups_wait_pdf() {
  cups_wait_done "$1"
  for _ in $(seq 50); do
    pdf=$(ls -t "$2"/*.pdf 2>/dev/null | head -n 1 || true)
    [ -n "$pdf" ] && return 0
    sleep 0.2
  done
  echo "no PDF came out of $1" >&2
  return 1
}
