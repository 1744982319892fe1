#!/usr/bin/env bash
# A project file as the desktop sees it once the program is installed: cmake --install into a
# temporary prefix, the prefix's MIME database built, and xdg-mime asked about project files
# there (by name and, renamed, by their first bytes); the installed thumbnailer's command line
# runs the installed program and gives a picture of the asked size.
set -euo pipefail
orlenby=$1
build=$(dirname "$orlenby")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# xdg-mime asks the desktop's own tools when it knows the desktop; the generic way reads the
# shared MIME database named by XDG_DATA_DIRS, which is what this test is about.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION KDE_SESSION_VERSION \
  GNOME_DESKTOP_SESSION_ID MATE_DESKTOP_SESSION_ID XDG_DATA_DIRS
export XDG_DATA_HOME=$scratch/data-home HOME=$scratch/home
mkdir -p "$XDG_DATA_HOME" "$HOME"

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in share/mime/packages/com.quorvane.orlenby.xml share/thumbnailers/orlenby.thumbnailer \
  share/icons/hicolor/scalable/mimetypes/application-x-orlenby-project.svg \
  share/icons/hicolor/16x16/mimetypes/application-x-orlenby-project.png \
  share/icons/hicolor/256x256/mimetypes/application-x-orlenby-project.png; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
grep -qx 'MimeType=.*application/x-orlenby-project;.*' \
  "$prefix/share/applications/com.quorvane.orlenby.desktop" ||
  { echo "the desktop entry does not open project files" >&2; exit 1; }

# The database is built as a package's trigger would build it; the definition must read clean.
XDG_DATA_DIRS=$prefix/share update-mime-database "$prefix/share/mime" 2>"$scratch/update.err"
if [ -s "$scratch/update.err" ]; then
  cat "$scratch/update.err" >&2
  exit 1
fi

# A project made by the program itself, from a fresh folder with a picture of its own.
mkdir "$scratch/folder"
cp "$build/front1.jpg" "$scratch/front.jpg"
"$orlenby" --folder "$scratch/folder" project save "$scratch/cover.orlenby" --pack \
  --front "$scratch/front.jpg" --title "Project type"
cp "$scratch/cover.orlenby" "$scratch/renamed.bin"
# A plain zip is no project, whatever is inside it.
(cd "$scratch" && python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z: z.writestr("project.json", "{}")' plain.zip)

filetype() { XDG_DATA_DIRS=$1 xdg-mime query filetype "$2"; }
fail=0
expect() {
  local dirs=$1 file=$2 want=$3 got
  got=$(filetype "$dirs" "$scratch/$file") || got="(xdg-mime failed)"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $file with XDG_DATA_DIRS=$dirs: $got, expected $want" >&2
    fail=1
  fi
}
installed=$prefix/share:/usr/share
expect "$installed" cover.orlenby application/x-orlenby-project
expect "$installed" renamed.bin application/x-orlenby-project
expect "$installed" plain.zip application/zip
# Without the prefix the same file is only a zip: the answers above came from the prefix.
expect /usr/share renamed.bin application/zip

# The thumbnailer, its command line run as a file manager runs it: %i the file, %o the picture
# to write, %s the size; the program is found on the PATH that holds the installed one.
entry=$prefix/share/thumbnailers/orlenby.thumbnailer
grep -qx 'MimeType=application/x-orlenby-project;' "$entry" ||
  { echo "FAIL: the thumbnailer is not for project files" >&2; fail=1; }
tryexec=$(sed -n 's/^TryExec=//p' "$entry")
exec_line=$(sed -n 's/^Exec=//p' "$entry")
found=$(PATH=$prefix/bin:$PATH command -v "$tryexec")
[ "$found" = "$prefix/bin/orlenby" ] ||
  { echo "FAIL: TryExec=$tryexec finds $found, not the installed program" >&2; fail=1; }
read -r -a words <<<"$exec_line"
command=()
for w in "${words[@]}"; do
  case $w in
  %i) command+=("$scratch/renamed.bin") ;;
  %o) command+=("$scratch/thumb.png") ;;
  %s) command+=(128) ;;
  *) command+=("$w") ;;
  esac
done
[ "$(PATH=$prefix/bin:$PATH command -v "${command[0]}")" = "$prefix/bin/orlenby" ] ||
  { echo "FAIL: Exec=$exec_line does not run the installed program" >&2; fail=1; }
(cd "$scratch" && PATH=$prefix/bin:$PATH "${command[@]}") ||
  { echo "FAIL: the thumbnailer's command failed: ${command[*]}" >&2; fail=1; }
size=$(file -b "$scratch/thumb.png" 2>/dev/null | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1 \2/p')
read -r w h <<<"${size:-0 0}"
if [ "$(( w > h ? w : h ))" != 128 ]; then
  echo "FAIL: the thumbnail is ${w}x$h, its longest side should be 128" >&2
  fail=1
fi
exit $fail
