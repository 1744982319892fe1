#!/usr/bin/env bash
# The readers' libFuzzer targets, in two modes.
#
#   scripts/fuzz.sh [BUILD_FOLDER]
#     What the test command runs, and the same answer on every machine. Each target replays
#     its seed corpus (fuzz/corpus/NAME/) and its regressions (fuzz/regressions/NAME/: every
#     input that ever found a fault), then tries a fixed number of new inputs made from a fixed
#     seed, in one process, with no time bound: the same commit finds the same faults on a slow
#     machine and a fast one. A crash, a sanitizer's report, a hang or a memory blow-up fails
#     the run and leaves the input in BUILD_FOLDER/fuzz/findings/.
#
#   scripts/fuzz.sh --explore [SECONDS] [BUILD_FOLDER]
#     Looks for new faults: every target at once (ORLENBY_FUZZ_JOBS at most, if set), with
#     random seeds, for SECONDS each (600 by default), started again after each fault until its
#     time is up. Its findings, one per fault, and the corpus it grew are kept in
#     BUILD_FOLDER/fuzz/explore/; FINDINGS.txt there says how to replay each and where it goes
#     once fixed. Run it whenever a change touches a reader.
#
# BUILD_FOLDER (build-asan by default) is configured with -DORLENBY_FUZZ=ON (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

explore=0
seconds=600
if [ "${1:-}" = --explore ]; then
  explore=1
  shift
  if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
  fi
fi
build=${1:-build-asan}
[ $# -le 1 ] || { echo "usage: scripts/fuzz.sh [--explore [SECONDS]] [BUILD_FOLDER]" >&2; exit 2; }
[ -d "$build/fuzz" ] || {
  echo "fuzz: no fuzz targets in $build (configure with -DORLENBY_FUZZ=ON)" >&2
  exit 2
}
# Absolute: a reader may change the current folder while it reads (libcdio's images).
build=$(cd "$build" && pwd)
source=$PWD

# New inputs each target tries in the test command's run: about 20 seconds' worth on one core
# of a sanitized build. Fixed counts, so that a commit passes or fails the same way on any
# machine, whatever its speed.
declare -A runs=(
  [layout_file]=600000 [settings_files]=6000 [picture_check]=3000000 [jpeg_reader]=200000
  [heif_reader]=400000 [png_reader]=1500000 [tiff_reader]=200000 [pdf_preferences]=7000
  [track_text]=120000 [track_playlist]=150000 [track_cue]=150000 [track_toc]=200000
  [track_cd]=60000 [musicbrainz_answer]=200000 [track_json]=500000 [project_file]=30000
  [audio_tags]=30000)
seed=1

# The same run wherever it runs: Qt's hashes unseeded, one locale, one time zone, a temporary
# folder whose name is as long on every machine (it reaches the readers that take a path), and
# removed after, with what a crashed target left in it. A small quarantine, given back to the
# system often: with the defaults the sanitizer's allocator keeps what large pictures' rows
# took, and a run passes the memory limit without anything leaking.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:quarantine_size_mb=16:allocator_release_to_os_interval_ms=500:dedup_token_length=3
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:dedup_token_length=3
export QT_LOGGING_RULES='*=false' QT_QPA_PLATFORM=offscreen QT_HASH_SEED=0 LC_ALL=C.UTF-8 TZ=UTC
TMPDIR=$(mktemp -d /tmp/orlenby-fuzz.XXXXXX)
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
limits=(-rss_limit_mb=2048 -max_len=65536)
# Addresses as well: some readers' paths through the code depend on where their memory lies
# (measured on the tags' reader), so the test command's runs start without address space
# randomisation where the system allows it.
fixed_start=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed_start=(setarch "$(uname -m)" -R)
fi

targets=()
for seeds in fuzz/corpus/*/; do
  targets+=("$(basename "$seeds")")
done

# A target's input folders that exist: its seeds, then its regressions.
inputs_of() {
  echo "$source/fuzz/corpus/$1"
  [ -d "$source/fuzz/regressions/$1" ] && echo "$source/fuzz/regressions/$1"
  return 0
}

# Replays, then fuzzes from the fixed seed. Its log says what happened; the status, whether
# anything failed.
fixed_run() {
  local name=$1 target=$2 findings=$3 log=$3/$1.log work
  mapfile -t folders < <(inputs_of "$name")
  mapfile -t files < <(find "${folders[@]}" -type f ! -name 'README*' | sort)
  # Each kept input on its own, whole: the fuzzing run below cuts inputs at -max_len.
  : >"$log"
  if [ ${#files[@]} -gt 0 ] && ! "${fixed_start[@]}" "$target" "${limits[@]}" -timeout=60 -artifact_prefix="$findings/$name-" "${files[@]}" \
    >"$log" 2>&1; then
    echo "fuzz: $name fails on a kept input, $(sed -n 's/^Running: //p' "$log" | tail -1)" >>"$log"
    return 1
  fi
  # New inputs go to a corpus of the run's own; the kept ones stay as they are. The time limit
  # is only there to catch a hang: a fault is an input, never how fast the machine runs.
  work=$(mktemp -d)
  local status=0
  # Left out, as they differ from run to run: mutations from the values the code compared
  # (-use_cmp, -use_memmem), which hold addresses and temporary names, and reading the corpus
  # back on a clock (-reload).
  "${fixed_start[@]}" "$target" "$work" "${folders[@]}" "${limits[@]}" -seed="$seed" -runs="${runs[$name]:-20000}" \
    -use_cmp=0 -use_memmem=0 -reload=0 -timeout=60 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" >>"$log" 2>&1 || status=1
  rm -rf "$work"
  return $status
}

# One target's fixed run and the line it says, the same on every machine for the same commit.
fixed_one() {
  local name=$1 findings=$2 target=$build/fuzz/fuzz_$1 said=$2/$1.said
  if [ ! -x "$target" ]; then
    echo "fuzz: no target for $name in $build" >"$said"
    return 1
  fi
  if fixed_run "$name" "$target" "$findings"; then
    local done_line
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$findings/$name.log" | tail -1 |
      sed -E 's/[[:space:]]+(exec\/s|rss):.*//; s/[[:space:]]+/ /g')
    echo "fuzz $name: ${done_line:-done}" >"$said"
  else
    {
      tail -40 "$findings/$name.log"
      grep -q '^fuzz: ' "$findings/$name.log" ||
        echo "fuzz: $name found a fault; the input is in $findings (replay: $target FILE)"
    } >"$said"
    return 1
  fi
}

if [ $explore = 0 ]; then
  [ ${#fixed_start[@]} -gt 0 ] ||
    echo "fuzz: addresses cannot be fixed here (setarch -R); the tags' run may differ" >&2
  findings=$build/fuzz/findings
  rm -rf "$findings"
  mkdir -p "$findings"
  for name in "${targets[@]}"; do
    [ -n "${runs[$name]:-}" ] || echo "fuzz: no count of runs for $name; trying 20000" >&2
  done
  # Targets side by side, each one process on its own inputs; what they say comes in order.
  jobs_cap=${ORLENBY_FUZZ_JOBS:-$(nproc)}
  for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_cap" ]; do wait -n || true; done
    fixed_one "$name" "$findings" &
  done
  wait
  status=0
  for name in "${targets[@]}"; do
    if grep -q '^fuzz: ' "$findings/$name.said"; then
      cat "$findings/$name.said" >&2
      status=1
    else
      cat "$findings/$name.said"
    fi
  done
  exit $status
fi

# Exploring: one worker a target, each starting its fuzzer again after a fault until its time
# is up, keeping one input for each distinct fault (by the sanitizer's top frames). A fault met
# three times in a row at once (a kept input that still fails) ends the target's exploring.
out=$build/fuzz/explore
mkdir -p "$out/findings" "$out/logs"
explore_one() {
  local name=$1 target=$build/fuzz/fuzz_$1 corpus=$out/corpus/$1 end=$((SECONDS + seconds))
  local round=0 again=0 left before fault where found
  mkdir -p "$corpus"
  mapfile -t folders < <(inputs_of "$name")
  while left=$((end - SECONDS)) && [ $left -gt 5 ] && [ $again -lt 3 ]; do
    round=$((round + 1))
    local log=$out/logs/$name-$round.log
    before=$(find "$out/findings" -name "$name-*" ! -name '*.txt' | sort)
    if "$target" "$corpus" "${folders[@]}" "${limits[@]}" -timeout=10 -max_total_time=$left \
      -print_final_stats=1 -artifact_prefix="$out/findings/$name-" >"$log" 2>&1; then
      break
    fi
    # The fault, without its addresses, and where: the sanitizer's top frames, or for memory
    # the caller of the largest live allocations.
    fault=$(grep -m1 -E 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:' \
      "$log" | sed -E 's/^.*(ERROR: |runtime error: )/\1/; s/ \((pc 0x|used: ).*//; s/0x[0-9a-f]+/ADDRESS/g' ||
      true)
    if [[ "$fault" == *out-of-memory* ]]; then
      where=$(sed -n '/^Live Heap Allocations/,$p' "$log" | grep -m1 -E '^ +#1 ' |
        sed -E 's/^ +#1 0x[0-9a-f]+ +(in )?//; s/ \(BuildId.*//' || true)
    else
      where=$(grep -m1 -E '^DEDUP_TOKEN:' "$log" | cut -d' ' -f2- || true)
      # A library without symbols: its first frames by offset.
      [ -n "$where" ] || where=$(grep -m3 -E '^ +#[0-9]+ 0x' "$log" |
        sed -E 's/^ +#[0-9]+ 0x[0-9a-f]+ +(in )?//; s/ \(BuildId.*//' | paste -sd ' ' || true)
    fi
    again=$((again + 1))
    for found in $(comm -13 <(echo "$before") \
      <(find "$out/findings" -name "$name-*" ! -name '*.txt' | sort)); do
      if grep -qxF "$name|$fault|$where" "$out/faults" 2>/dev/null; then
        rm -f "$found" # a fault already kept
        continue
      fi
      again=0
      echo "$name|$fault|$where" >>"$out/faults"
      {
        echo "$found"
        echo "  target: $name; fault: ${fault:-the target failed}"
        echo "  where: ${where:-(see the log)}"
        echo "  replay: $target $found   (log: $log)"
        if [[ "$fault" == *out-of-memory* ]] &&
          "$target" "${limits[@]}" -timeout=60 "$found" >/dev/null 2>&1; then
          echo "  alone, this input passes: memory grew over many inputs (a leak where named)"
        else
          echo "  once fixed: mkdir -p fuzz/regressions/$name && cp $found fuzz/regressions/$name/WHAT-IT-DOES"
        fi
      } >"$found.txt"
    done
  done
  local executed
  executed=$(cat "$out/logs/$name"-*.log |
    awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }')
  echo "explore $name: ${executed:-0} inputs in $round rounds" >"$out/logs/$name.said"
}

rm -rf "$out/findings" "$out/logs" "$out/faults" "$out/FINDINGS.txt"
mkdir -p "$out/findings" "$out/logs"
jobs_cap=${ORLENBY_FUZZ_JOBS:-${#targets[@]}}
echo "== exploring ${#targets[@]} targets for ${seconds} s each, $jobs_cap at a time"
for name in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$name" ] || { echo "fuzz: no target for $name in $build" >&2; continue; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_cap" ]; do wait -n || true; done
  explore_one "$name" &
done
wait
cat "$out"/logs/*.said
cat "$out"/findings/*.txt >"$out/FINDINGS.txt" 2>/dev/null || true
if [ -s "$out/FINDINGS.txt" ]; then
  echo "fuzz: $(grep -c '^  target:' "$out/FINDINGS.txt") faults found, listed in $out/FINDINGS.txt:"
  cat "$out/FINDINGS.txt"
  echo "Once a fault is fixed, its input goes to fuzz/regressions/NAME/, where the test command" \
    "replays it."
  exit 1
fi
echo "fuzz: nothing found; the corpus grown is in $out/corpus"
