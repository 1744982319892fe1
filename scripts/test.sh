#!/usr/bin/env bash
# Installs what the program and its tests need, builds with warnings as errors, checks the
# formatting and runs every test; then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole suite once more.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test

echo "== formatting"
find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run -Werror

jobs=$(nproc)
echo "== build"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORLENBY_WERROR=ON
cmake --build build-test -j "$jobs"
echo "== tests"
(cd build-test && ctest --output-on-failure -j "$jobs")

if [ "${ORLENBY_SKIP_SANITIZERS:-}" != 1 ]; then
  echo "== build with sanitizers"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORLENBY_WERROR=ON -DORLENBY_SANITIZE=ON -DORLENBY_BUILD_BENCH=OFF
  cmake --build build-asan -j "$jobs"
  echo "== tests with sanitizers"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")
fi
