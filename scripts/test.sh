#!/usr/bin/env bash
# Installs what the program and its tests need, builds with warnings as errors, checks the
# formatting and runs every test; then builds again with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs the unit and widget tests once more and fuzzes each reader of
# outside bytes: its kept inputs, then a fixed number of new ones from a fixed seed, so that a
# commit passes or fails the same way on every machine (scripts/fuzz.sh; its --explore mode
# looks for new faults and is not run here). The end-to-end scripts run once: they drive the
# same code that the sanitized unit tests cover, and the time goes to the fuzzers instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test

echo "== formatting"
find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run -Werror

jobs=$(nproc)
# A compiler cache makes a second run on the same machine quick; a first run pays nothing more.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
echo "== build"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORLENBY_WERROR=ON "${launcher[@]}"
cmake --build build-test -j "$jobs"
echo "== tests"
(cd build-test && ctest --output-on-failure -j "$jobs")

if [ "${ORLENBY_SKIP_SANITIZERS:-}" != 1 ]; then
  echo "== build with sanitizers and fuzz targets (clang)"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORLENBY_WERROR=ON -DORLENBY_SANITIZE=ON \
    -DORLENBY_BUILD_BENCH=OFF -DORLENBY_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}"
  cmake --build build-asan -j "$jobs"
  echo "== tests with sanitizers"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs" --label-exclude e2e)
  echo "== fuzzing"
  bash scripts/fuzz.sh build-asan
fi
