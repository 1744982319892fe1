#!/usr/bin/env bash
# "orlenby print" and the files it is handed: pipes, devices, folders, links to each, loops,
# unreadable and write-protected files, a full disk and names that are not UTF-8. Every run is
# bounded by a timeout (a FIFO must never freeze it), fails with exit 1 and one line naming the
# file and the reason, and leaves every file it was given exactly as it was.
set -euo pipefail
orlenby=$1
pictures=${ORLENBY_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}/resources
work=$(mktemp -d)
small=$work/small
cleanup() {
  mountpoint -q "$small" 2>/dev/null && umount "$small"
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir "$work/folder" "$work/dir"
cp "$pictures/front1.jpg" "$work/front.jpg"
printf '%s\r\n' 3 40 12 21 20 140 100 110 90 150 118 >"$work/good.cfg"
"$orlenby" --folder "$work/folder" print front --front "$work/front.jpg" --pdf "$work/old.pdf"
cp "$work/old.pdf" "$work/old.copy"
mkfifo "$work/fifo"
ln -s "$work/fifo" "$work/to-fifo"
ln -s /dev/zero "$work/to-device"
ln -s "$work/dir" "$work/to-dir"
ln -s "$work/loop-b" "$work/loop-a"
ln -s "$work/loop-a" "$work/loop-b"
long=$work/$(printf 'n%.0s' $(seq 300)).jpg

fail=0
# run [--as nobody] STATUS PATTERN ARGS...: one bounded run; exit status, and for status 1 one
# line on standard error that matches PATTERN.
run() {
  local as=()
  if [ "$1" = --as ]; then
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    shift 2
  fi
  local want=$1 pattern=$2 status=0
  shift 2
  timeout 60 "${as[@]}" "$orlenby" --folder "$work/folder" "$@" >"$work/out" 2>"$work/err" ||
    status=$?
  if [ "$status" = 124 ]; then
    echo "FAIL: orlenby $*: still running after 60 s" >&2
    fail=1
    return
  fi
  if [ "$status" != "$want" ] || { [ -n "$pattern" ] && ! grep -q -- "$pattern" "$work/err"; } ||
    { [ "$want" = 1 ] && [ "$(wc -l <"$work/err")" != 1 ]; }; then
    echo "FAIL: orlenby $*: status $status (expected $want, /$pattern/), standard error:" >&2
    cat "$work/err" >&2
    fail=1
  fi
}
# intact: the old PDF and every special file are as they were, and no temporary file is left.
intact() {
  cmp -s "$work/old.pdf" "$work/old.copy" || { echo "FAIL: $1: old.pdf changed" >&2; fail=1; }
  [ -p "$work/fifo" ] && [ -L "$work/to-fifo" ] && [ -L "$work/to-device" ] &&
    [ -d "$work/dir" ] && [ -L "$work/to-dir" ] && [ -c /dev/zero ] && [ -c /dev/full ] ||
    { echo "FAIL: $1: a special file was replaced" >&2; fail=1; }
  if [ -n "$(find "$work" "$work/dir" -maxdepth 1 -name '.*.??????' -print -quit)" ]; then
    echo "FAIL: $1: a temporary file was left behind" >&2
    fail=1
  fi
}

front=(print front --layout "$work/good.cfg")
# Inputs that are not pictures or layout files; the old PDF is the target every time.
for f in fifo to-fifo; do
  run 1 "front cover picture $work/$f: is a pipe that brought nothing" \
    "${front[@]}" --front "$work/$f" --pdf "$work/old.pdf"
  run 1 "layout file $work/$f: is a pipe that brought nothing" \
    print front --layout "$work/$f" --front "$work/front.jpg" --pdf "$work/old.pdf"
  intact "$f as input"
done
for f in /dev/zero "$work/to-device"; do
  run 1 "front cover picture $f: is not a regular file" "${front[@]}" --front "$f" \
    --pdf "$work/old.pdf"
  run 1 "layout file $f: is not a regular file" print front --layout "$f" --pdf "$work/old.pdf"
done
for f in "$work/dir" "$work/to-dir"; do
  run 1 "front cover picture $f: is a folder" "${front[@]}" --front "$f" --pdf "$work/old.pdf"
  run 1 "layout file $f: is a folder" print front --layout "$f" --pdf "$work/old.pdf"
done
run 1 "front cover picture $work/loop-a: Too many levels of symbolic links" \
  "${front[@]}" --front "$work/loop-a" --pdf "$work/old.pdf"
run 1 "layout file $work/loop-a: Too many levels of symbolic links" \
  print front --layout "$work/loop-a" --pdf "$work/old.pdf"
run 1 "front cover picture $long: File name too long" "${front[@]}" --front "$long" \
  --pdf "$work/old.pdf"
intact "special inputs"

# Outputs that are not regular files.
for f in fifo to-fifo /dev/full to-device; do
  case $f in /*) target=$f ;; *) target=$work/$f ;; esac
  run 1 "PDF file $target: is not a regular file" "${front[@]}" --front "$work/front.jpg" \
    --pdf "$target"
done
for f in dir to-dir; do
  run 1 "PDF file $work/$f: is a folder" "${front[@]}" --front "$work/front.jpg" \
    --pdf "$work/$f"
done
run 1 "PDF file $work/loop-a: Too many levels of symbolic links" \
  "${front[@]}" --front "$work/front.jpg" --pdf "$work/loop-a"
run 1 "PDF file $work/front.jpg: is the front cover picture of this job" \
  "${front[@]}" --front "$work/front.jpg" --pdf "$work/front.jpg"
cmp -s "$work/front.jpg" "$pictures/front1.jpg" || { echo "FAIL: the picture changed" >&2; fail=1; }
intact "special outputs"

# Pipes are read once, whole: a picture and a layout through process substitution print.
run 0 '' print front --layout <(cat "$work/good.cfg") --front <(cat "$work/front.jpg") \
  --pdf "$work/piped.pdf"
head -c 5 "$work/piped.pdf" | grep -q '%PDF-' || { echo "FAIL: piped picture: no PDF" >&2; fail=1; }

# A fresh folder tells what to do.
run 1 'no front cover picture yet: open one in the program or pass --front FILE' \
  print front --pdf "$work/fresh.pdf"
[ ! -e "$work/fresh.pdf" ] || { echo "FAIL: a failed run left fresh.pdf" >&2; fail=1; }

# Names that are not UTF-8 keep their bytes: a folder and a PDF with Latin-1 in their names.
latin=$work/caf$'\xe9'
mkdir "$latin-folder"
run 0 '' --folder "$latin-folder" print calibration --pdf "$latin.pdf"
[ -s "$latin.pdf" ] || { echo "FAIL: no PDF under its Latin-1 name" >&2; fail=1; }

# A name with a terminal escape and a newline in it: one line, the controls written out.
run 1 'front cover picture .*/a\\x1b\[2J\\nb\.jpg: No such file or directory$' \
  "${front[@]}" --front "$work/a"$'\e[2J\n'"b.jpg" --pdf "$work/old.pdf"
intact "a name with controls"

# Permissions, as a user whom they bind (root ignores them).
chmod 755 "$work/folder"
cp "$work/front.jpg" "$work/secret.jpg"
chmod 000 "$work/secret.jpg"
chmod 444 "$work/old.pdf"
# The PDF goes where the user may write: the options are checked before the pictures.
mkdir -m 777 "$work/open"
run --as nobody 1 "front cover picture $work/secret.jpg: Permission denied" \
  "${front[@]}" --front "$work/secret.jpg" --pdf "$work/open/new.pdf"
run --as nobody 1 "PDF file $work/old.pdf: Permission denied" \
  "${front[@]}" --front "$work/front.jpg" --pdf "$work/old.pdf"
mkdir "$work/locked"
cp "$work/old.copy" "$work/locked/old.pdf"
chmod 777 "$work/locked/old.pdf"
chmod 555 "$work/locked"
run --as nobody 1 "PDF file $work/locked/old.pdf: Permission denied" \
  "${front[@]}" --front "$work/front.jpg" --pdf "$work/locked/old.pdf"
cmp -s "$work/locked/old.pdf" "$work/old.copy" || { echo "FAIL: locked PDF changed" >&2; fail=1; }
chmod 644 "$work/old.pdf"
intact "permissions"

# A full disk: the old PDF stays whole.
mkdir "$small"
if mount -t tmpfs -o size=300k tmpfs "$small" 2>/dev/null; then
  "$orlenby" --folder "$work/folder" print calibration --pdf "$work/calibration.pdf"
  cp "$work/calibration.pdf" "$small/old.pdf"
  dd if=/dev/zero of="$small/fill" bs=4k 2>/dev/null || true
  run 1 "PDF file $small/old.pdf: No space left on device" "${front[@]}" \
    --front "$work/front.jpg" --pdf "$small/old.pdf"
  cmp -s "$small/old.pdf" "$work/calibration.pdf" ||
    { echo "FAIL: full disk: PDF changed" >&2; fail=1; }
  [ "$(ls -A "$small")" = "fill
old.pdf" ] || { echo "FAIL: full disk: left $(ls -A "$small")" >&2; fail=1; }
  umount "$small"
else
  echo "SKIP: full disk: mounting a tmpfs is not permitted here" >&2
fi
exit $fail
