#!/usr/bin/env bash
# Sets up, builds and plays the game in a window. Extra arguments go to the game
# (for example: --screen 1080 1920).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
exec build/noughts "$@"
