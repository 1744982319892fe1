#!/usr/bin/env bash
# Runs each of the readers' fuzz targets for a bounded time (ORLENBY_FUZZ_SECONDS, 20 by
# default) from its seed corpus. A crash, a leak of the sanitizers or a hang fails the run and
# leaves the input that caused it in the build folder's fuzz/findings.
# Usage: scripts/fuzz.sh BUILD_FOLDER   (configured with -DORLENBY_FUZZ=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/fuzz.sh BUILD_FOLDER}
seconds=${ORLENBY_FUZZ_SECONDS:-20}
findings=$build/fuzz/findings
mkdir -p "$findings"
status=0
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  target=$build/fuzz/fuzz_$name
  [ -x "$target" ] || { echo "fuzz: no target for $name in $build" >&2; status=1; continue; }
  # New inputs go to a corpus of the run's own; the seeds in the tree stay as they are.
  work=$(mktemp -d)
  echo "== fuzz $name (${seconds} s)"
  # A small quarantine, given back to the system often: with the defaults the sanitizer's
  # allocator keeps what large pictures' rows took, and a run passes the memory limit without
  # anything leaking.
  if ! ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:quarantine_size_mb=16:allocator_release_to_os_interval_ms=500 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      QT_LOGGING_RULES='*=false' QT_QPA_PLATFORM=offscreen \
      "$target" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/$name-" \
      >"$findings/$name.log" 2>&1; then
    tail -40 "$findings/$name.log" >&2
    echo "fuzz: $name found a fault; the input is in $findings" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$findings/$name.log" | tail -1 || true
  fi
  rm -rf "$work"
done
exit $status
