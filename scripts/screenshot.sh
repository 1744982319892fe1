#!/usr/bin/env bash
# Makes docs/main-window.png from the real program: starts it on a display of its own with a
# fresh program folder, skips the splash with a key and captures the main window.
#     scripts/screenshot.sh [path/to/orlenby]   (default: build/orlenby)
set -euo pipefail
cd "$(dirname "$0")/.."
orlenby=$(realpath "${1:-build/orlenby}")
work=$(mktemp -d)
xvfb=
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/folder" && mkdir -m 700 "$work/run"
for f in default.cfg front1.jpg back1.jpg label1.gif readme.txt; do
  cp "$(dirname "$orlenby")/$f" "$work/folder/"
done
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") XDG_RUNTIME_DIR=$work/run
"$orlenby" --folder "$work/folder" 2>/dev/null &
app=$!
find_window() { xdotool search --onlyvisible --pid "$app" --name "$1" 2>/dev/null | head -n1; }
splash=
for _ in $(seq 300); do splash=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1) && [ -n "$splash" ] && break; sleep 0.1; done
xdotool windowfocus "$splash" && xdotool key space
main=
for _ in $(seq 300); do main=$(find_window '^Quorvane Orlenby$') && [ -n "$main" ] && break; sleep 0.1; done
[ -n "$main" ] || { echo "no main window" >&2; exit 1; }
sleep 1 # let it finish painting
mkdir -p docs
import -window "$main" docs/main-window.png
echo "docs/main-window.png: $(identify -format '%wx%h' docs/main-window.png)"
