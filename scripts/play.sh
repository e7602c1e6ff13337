#!/usr/bin/env bash
# Sets up, builds the game alone (no tests, no benchmarks) and plays it in a window.
# Extra arguments go to the game (for example: --screen 1080 1920).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target noughts
exec build/noughts "$@"
