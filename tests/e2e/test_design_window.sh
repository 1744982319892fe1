#!/usr/bin/env bash
# The design window on a packed project opened from the command line: a double click on the
# front pane opens "Design: Front Cover", a drag inside the picture moves its crop, Return keeps
# it, Ctrl+S saves the project, and after a confirmed exit the command line prints the front
# cover with the crop as moved.
source "$(dirname "$0")/lib.sh"
start_display
CONFIRM='Please Confirm '

# A landscape picture, dark on the left and light on the right, cropped to fill the square front
# box: what the box shows depends on where the crop is taken across.
python3 - "$WORK/front.png" <<'EOF'
import struct, sys, zlib
w, h = 600, 300
rows = b''.join(b'\0' + bytes(v for x in range(w) for v in (x * 255 // (w - 1),) * 3)
                for _ in range(h))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
open(sys.argv[1], 'wb').write(png)
EOF
PROJECT=$WORK/album.orlenby
mkdir "$WORK/maker"
"$ORLENBY" --folder "$WORK/maker" project save "$PROJECT" --pack --front "$WORK/front.png" \
  --fill crop >/dev/null || fail "the project could not be made"

# The front cover's grey at the middle of its box, as the command line prints it now.
middle_grey() {
  local pdf=$1 out=$WORK/page
  rm -f "$out"*.pgm
  pdftoppm -r 50 -gray -f 1 -l 1 "$pdf" "$out" || return 1
  # The box is at 15, 15 mm and 120 mm wide: its middle is at 75 mm, 75 mm.
  python3 - "$out"*.pgm <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pixels = parts[4]
x = y = round(75 / 25.4 * 50)
print(pixels[y * w + x])
EOF
}
mkdir "$WORK/printer"
"$ORLENBY" --folder "$WORK/printer" print front --project "$PROJECT" --pdf "$WORK/before.pdf" \
  >/dev/null 2>&1 || fail "the project did not print before"
before=$(middle_grey "$WORK/before.pdf") || fail "the first print could not be read"

start_program app "$PROJECT"
pid=$(pid_of app)
wait_for 60 has_window "$pid" "$SPLASH_SIZE" '.*' || fail "no splash"
press "$(window_of "$pid" "$SPLASH_SIZE" '.*')" space
wait_for 60 has_window "$pid" "$MAIN_SIZE" "album - $TITLE" ||
  fail "the project did not open: $(windows_of "$pid")"
main=$(window_of "$pid" "$MAIN_SIZE" "album - $TITLE")

# The front pane: 120, 720 twips and 2775 twips square on the client area, below the menu bar.
menu_bar=$(($(xdotool getwindowgeometry "$main" | awk -F'x' '/Geometry:/ {print $2}') - 362))
xdotool mousemove --window "$main" $((8 + 92)) $((menu_bar + 48 + 92)) click --repeat 2 --delay 80 1
wait_for 60 has_window "$pid" '.*' 'Design: Front Cover' || fail "no design window"
design=$(window_of "$pid" '.*' 'Design: Front Cover')
eval "$(xdotool getwindowgeometry --shell "$design")"

# The canvas fills the window's left, the part fitted in its middle; the drag starts below the
# title and artist, inside the picture, and goes a fifth of the window to the right.
x0=$((X + WIDTH * 40 / 100))
y0=$((Y + HEIGHT * 70 / 100))
xdotool mousemove "$x0" "$y0" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((x0 + step * WIDTH / 40)) "$y0"
  sleep 0.05
done
xdotool mouseup 1
sleep 0.3
press "$design" Return
wait_for 60 no_window "$pid" '.*' 'Design: Front Cover' || fail "Return did not close the design window"
# The visit changed the project: its title says so until it is saved.
wait_for 60 has_window "$pid" "$MAIN_SIZE" "album\\* - $TITLE" ||
  fail "the design did not change the project: $(windows_of "$pid")"

saved_at=$(stat -c %Y.%s "$PROJECT")
press "$main" ctrl+s
wait_for 60 has_window "$pid" "$MAIN_SIZE" "album - $TITLE" || fail "Ctrl+S did not save"
[ "$(stat -c %Y.%s "$PROJECT")" != "$saved_at" ] || fail "the project file was not written"

press "$main" alt+f
press "$main" e
wait_for 60 has_window "$pid" '.*' "$CONFIRM" || fail "File > Exit did not ask for confirmation"
press "$(window_of "$pid" '.*' "$CONFIRM")" Return
wait_for 60 not_running "$pid" || fail "OK did not end the program"

"$ORLENBY" --folder "$WORK/printer" print front --project "$PROJECT" --pdf "$WORK/after.pdf" \
  >/dev/null 2>&1 || fail "the saved project did not print"
after=$(middle_grey "$WORK/after.pdf") || fail "the second print could not be read"
# Dragged to the right, the picture shows more of its dark left in the middle of the box.
[ "$after" -lt $((before - 20)) ] ||
  fail "the print's middle is grey $after, before the drag $before: the crop did not move"
echo PASS
