# Shared by the end-to-end tests (sourced, not run): a private X display, a temporary program
# folder, the program started in it, and polling helpers. Every wait polls with a generous
# timeout, so a slow or busy machine makes a test slower, not flaky.
set -euo pipefail

ORLENBY=${1:?usage: $0 path/to/orlenby}
SHIPPED=$(dirname "$ORLENBY")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orlenby-e2e.XXXXXX")
FOLDER=$WORK/folder
mkdir -p "$FOLDER"
for f in default.cfg front1.jpg back1.jpg label1.gif readme.txt; do
  cp "$SHIPPED/$f" "$FOLDER/"
done
# The instance lock's last resort lives in the user's runtime folder: give the test its own.
export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset ORLENBY_STARTUP_TRACE

PIDS=()
XVFB_PID=
cleanup() {
  local status=$?
  for p in "${PIDS[@]}"; do
    kill "$p" 2>/dev/null || true
  done
  for p in "${PIDS[@]}"; do
    wait "$p" 2>/dev/null || true
  done
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  if [ $status -ne 0 ] && [ -d "$WORK" ]; then
    echo "--- program output:" >&2
    cat "$WORK"/*.err "$WORK"/xvfb.log >&2 2>/dev/null || true
  fi
  rm -rf "$WORK"
  exit $status
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

now() { date +%s.%N; }
elapsed() { awk -v a="$(now)" -v b="$1" 'BEGIN { printf "%.2f", a - b }'; }
# at_least A B: true when A >= B (decimal numbers)
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; false on timeout.
wait_for() {
  local limit=$1
  shift
  local end
  end=$(awk -v a="$(now)" -v b="$limit" 'BEGIN { printf "%.3f", a + b }')
  until "$@" >/dev/null 2>&1; do
    if at_least "$(now)" "$end"; then
      return 1
    fi
    sleep 0.1
  done
}

# A display of our own on a free number; Xvfb writes the number once it accepts clients.
# -noreset keeps the server as it is when its last client goes, so a program started just after
# another one was killed does not meet a display in the middle of a reset.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  wait_for 60 test -s "$WORK/display" || fail "Xvfb did not start"
  export DISPLAY=:$(head -n1 "$WORK/display")
  wait_for 60 xdotool getdisplaygeometry || fail "display $DISPLAY does not answer"
}

# start_program NAME [ARGS...]: starts the program in the background with the test's folder;
# its pid goes to NAME.pid, its error output to NAME.err.
start_program() {
  local name=$1
  shift
  if [ -n "$XVFB_PID" ]; then
    running "$XVFB_PID" || fail "the test's display $DISPLAY has gone"
    wait_for 30 xdotool getdisplaygeometry || fail "display $DISPLAY does not answer"
  fi
  "$ORLENBY" --folder "$FOLDER" "$@" 2>"$WORK/$name.err" &
  local pid=$!
  PIDS+=("$pid")
  echo "$pid" >"$WORK/$name.pid"
}
pid_of() { cat "$WORK/$1.pid"; }
running() { kill -0 "$1" 2>/dev/null; }
not_running() { ! kill -0 "$1" 2>/dev/null; }

# One line per visible window of a process: "id widthxheight title".
windows_of() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    printf '%s %s %s\n' "$w" \
      "$(xdotool getwindowgeometry "$w" | awk '/Geometry:/ {print $2}')" \
      "$(xdotool getwindowname "$w")"
  done
}
# window_of PID SIZE-PATTERN TITLE-PATTERN: the id of the first matching visible window.
window_of() {
  windows_of "$1" | awk -v s="^($2)\$" -v t="^($3)\$" '
    { title = $0; sub(/^[^ ]+ [^ ]+ /, "", title) }
    $2 ~ s && title ~ t { print $1; found = 1; exit }
    END { exit !found }'
}
has_window() { window_of "$@" >/dev/null; }
no_window() { ! window_of "$@" >/dev/null; }

SPLASH_SIZE=442x253
MAIN_SIZE='709x[0-9]+'
TITLE='Quorvane Orlenby'

# A key press into a window: focus it, then type.
press() {
  xdotool windowfocus "$1" 2>/dev/null || true
  sleep 0.2
  xdotool key "$2"
}

# Folder contents with digests, to show that nothing was written.
folder_state() { (cd "$FOLDER" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
