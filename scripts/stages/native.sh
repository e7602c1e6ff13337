#!/usr/bin/env bash
# The native build from scratch and every test in it.
set -euo pipefail
cd "$(dirname "$0")/../.."
rm -rf build-test
scripts/build.sh build-test -DNOUGHTS_SANITIZE=OFF
ctest --test-dir build-test --output-on-failure -j"${NOUGHTS_JOBS:-$(nproc)}"
