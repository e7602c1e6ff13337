#!/usr/bin/env bash
# The native build under AddressSanitizer and UndefinedBehaviorSanitizer, every test in it.
set -euo pipefail
cd "$(dirname "$0")/../.."
rm -rf build-sanitize
scripts/build.sh build-sanitize -DNOUGHTS_SANITIZE=ON
ctest --test-dir build-sanitize --output-on-failure -j"${NOUGHTS_JOBS:-$(nproc)}"
