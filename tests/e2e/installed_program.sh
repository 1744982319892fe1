# Shared steps of the install and package tests (sourced, not run by ctest on its own).
# An installed program reads a track list with its installed reader process; under a virtual
# display, with a fresh user data folder: change a field, exit with confirmation, start again,
# exit again; the change must survive both runs and nothing may be written into the
# installation.

# Starts Xvfb on a free display and exports DISPLAY; the caller's EXIT trap stops it.
start_display() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$fdfile")"
  export DISPLAY
  rm -f "$fdfile"
  # On a busy machine the display may take a moment to answer its first client.
  for _ in $(seq 300); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "display $DISPLAY does not answer" >&2
  return 1
}

stop_display() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# The main window's id, once it is shown (the splash goes after three seconds or a key).
wait_main_window() {
  local wid w
  for _ in $(seq 150); do
    for wid in $(xdotool search --onlyvisible --name '^Quorvane Orlenby$' 2>/dev/null); do
      w=$(xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
      if [ "${w:-0}" -gt 600 ]; then
        echo "$wid"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "main window did not appear" >&2
  return 1
}

# Asks the program to end through File > Exit and confirms with Enter (OK is the default button).
exit_confirmed() {
  local wid=$1 pid=$2 box
  xdotool windowfocus --sync "$wid"
  xdotool key --delay 150 alt+f e
  box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Please Confirm $' | head -n1)
  [ -n "$box" ] || { echo "no confirmation box" >&2; return 1; }
  xdotool windowfocus --sync "$box"
  xdotool key Return
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
    sleep 0.1
  done
  echo "program did not end after confirmation" >&2
  return 1
}

# The front cover's left field is the third line of a layout file (the label's position comes first).
front_left() { sed -n 3p "$1" 2>/dev/null | tr -d '\r'; }

# check_installed_program BIN PREFIX SCRATCH
check_installed_program() {
  local bin=$1 prefix=$2 scratch=$3 before after wid pid folder
  export HOME=$scratch/home XDG_DATA_HOME=$scratch/xdg
  mkdir -p "$HOME"
  folder=$XDG_DATA_HOME/orlenby
  before=$(find "$prefix" -printf '%p %s %T@ %m\n' | sort)

  "$bin" --version | grep -q '^orlenby 2\.' || { echo "--version failed" >&2; return 1; }
  # Track lists are read by the installed reader process, found from the program's own folder.
  mkdir -p "$scratch/tracks"
  env -u ORLENBY_TRACK_READER "$bin" --folder "$scratch/tracks" tracks 'toc:1 2 22650 150 4650' |
    grep -qx 'MusicBrainz disc ID: az9JLhYBH_X9joNJsZiFF.sbzwo-' ||
    { echo "the installed program reads no track list" >&2; return 1; }
  start_display || return 1

  "$bin" &
  pid=$!
  wid=$(wait_main_window) || return 1
  # The user data folder is made at the first start and given the shipped files.
  for f in default.cfg front1.jpg back1.jpg label1.gif readme.txt; do
    [ -f "$folder/$f" ] || { echo "missing $folder/$f after first start" >&2; return 1; }
  done
  # Focus starts on Open Front; the front cover's left field is the thirteenth stop.
  xdotool windowfocus --sync "$wid"
  xdotool key --delay 40 $(printf 'Tab %.0s' $(seq 12)) ctrl+a
  xdotool type --delay 40 '17'
  exit_confirmed "$wid" "$pid" || return 1

  [ "$(front_left "$folder/currentconfig.ini")" = 17 ] ||
    { echo "currentconfig.ini: '$(front_left "$folder/currentconfig.ini")', expected 17" >&2; return 1; }

  # The second run loads the layout and writes it back unchanged at its exit.
  "$bin" &
  pid=$!
  wid=$(wait_main_window) || return 1
  exit_confirmed "$wid" "$pid" || return 1
  [ "$(front_left "$folder/currentconfig.ini")" = 17 ] ||
    { echo "the change was lost by the second run" >&2; return 1; }
  stop_display

  after=$(find "$prefix" -printf '%p %s %T@ %m\n' | sort)
  [ "$before" = "$after" ] || { echo "the installation was changed:" >&2; diff <(echo "$before") <(echo "$after") >&2; return 1; }
  echo "installed program keeps its settings in $folder"
}
