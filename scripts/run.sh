#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLENBY_BUILD_TESTS=OFF -DORLENBY_BUILD_BENCH=OFF
cmake --build build
exec build/orlenby "$@"
