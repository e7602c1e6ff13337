#!/usr/bin/env bash
# A short run of every fuzz target from scratch: ten seconds each on the seed corpus
# (scripts/fuzz.sh runs them longer).
set -euo pipefail
cd "$(dirname "$0")/../.."
# Below the native stages, whose window test plays in real time beside this one.
renice -n 10 -p $$ >/dev/null
rm -rf build-fuzz
scripts/fuzz.sh --seconds 10
