#!/usr/bin/env bash
# The native build under AddressSanitizer and UndefinedBehaviorSanitizer, every test in it.
set -euo pipefail
cd "$(dirname "$0")/../.."
rm -rf build-sanitize
scripts/build.sh build-sanitize -DNOUGHTS_SANITIZE=ON
# Also for tests whose own environment names no ASAN_OPTIONS: a pointer to a dead stack
# variable is only caught with this on.
export ASAN_OPTIONS=detect_stack_use_after_return=1
ctest --test-dir build-sanitize --output-on-failure -j"${NOUGHTS_JOBS:-$(nproc)}"
