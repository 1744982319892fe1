#!/usr/bin/env bash
# cmake --install into a temporary prefix: the standard layout, valid desktop metadata, and an
# installed program that keeps its settings in the user's data folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(dirname "$1")
scratch=$(mktemp -d)
trap 'stop_display; rm -rf "$scratch"' EXIT
source "$here/installed_program.sh"

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/orlenby libexec/orlenby/orlenby-read-tracks share/orlenby/default.cfg share/orlenby/front1.jpg share/orlenby/back1.jpg \
  share/orlenby/label1.gif share/orlenby/readme.txt share/orlenby/presets/sheets-a4.ini \
  share/orlenby/presets/sheets-letter.ini share/orlenby/presets/cases.ini \
  share/applications/com.quorvane.orlenby.desktop share/metainfo/com.quorvane.orlenby.metainfo.xml \
  share/icons/hicolor/scalable/apps/orlenby.svg share/icons/hicolor/16x16/apps/orlenby.png \
  share/icons/hicolor/256x256/apps/orlenby.png share/man/man1/orlenby.1.gz; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
# The modules loaded when a feature is first used, in the library folder's orlenby/, each with
# every library it needs found.
for m in program sheetreader scanner help network; do
  module=$(find "$prefix" -path "*/orlenby/liborlenby-$m.so" | head -n1)
  [ -n "$module" ] || { echo "not installed: liborlenby-$m.so" >&2; exit 1; }
  ! ldd "$module" | grep -q 'not found' || { echo "$module lacks a library" >&2; exit 1; }
done
# The installed program reads its sheets from share/orlenby/presets: one added there is listed.
printf '\n[preset]\nid=added-sheet\nname=Added sheet\nkind=sheet\npaper=A4\nlabel=46.5 21.4 117 117\n' \
  >>"$prefix/share/orlenby/presets/sheets-other.ini"
mkdir "$scratch/listing"
listed=$("$prefix/bin/orlenby" --folder "$scratch/listing" presets)
grep -q $'^added-sheet\tAdded sheet\t210 x 297 mm\t' <<<"$listed" ||
  { echo "the installed catalogue is not read: $listed" >&2; exit 1; }
if [ -f "$build/orlenby.qch" ] && [ ! -f "$prefix/share/orlenby/orlenby.qch" ]; then
  echo "the help was built but not installed" >&2
  exit 1
fi
# The installed tree as a software centre sees it: desktop entry, metainfo and icon together.
appstreamcli validate-tree --no-net "$prefix"
command -v man >/dev/null && man --warnings -l "$prefix/share/man/man1/orlenby.1.gz" 2>&1 >/dev/null | { ! grep .; }

check_installed_program "$prefix/bin/orlenby" "$prefix" "$scratch"
