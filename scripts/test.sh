#!/usr/bin/env bash
# Sets up, builds from scratch and runs every test: once in a plain build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
for variant in build-test:OFF build-sanitize:ON; do
  dir=${variant%%:*}
  rm -rf "$dir"
  scripts/build.sh "$dir" -DNOUGHTS_SANITIZE="${variant##*:}"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
echo "All tests passed."
