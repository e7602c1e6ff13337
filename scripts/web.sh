#!/usr/bin/env bash
# Sets up, builds and serves the game for a browser:
#   scripts/web.sh [--port N]      installs what it needs, builds build-web/site and
#                                  serves it on 127.0.0.1:N (default 8080) until stopped
#   scripts/web.sh --build-only    installs and builds only
#   scripts/web.sh --icons         renders the home screen icons from their SVG
# --build-dir DIR builds in DIR instead of build-web; --test builds the test variant
# (every log line, an analyser on the sound, the console kept for the tests' drivers).
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080 build_only=0 build=build-web variant=OFF
while [ $# -gt 0 ]; do
  case $1 in
    --port) port=${2:?--port needs a number}; shift 2 ;;
    --build-only) build_only=1; shift ;;
    --build-dir) build=${2:?--build-dir needs a folder}; shift 2 ;;
    --test) variant=ON; shift ;;
    --icons)
      icons=hosts/web/site/icons
      for size in 192 512; do
        rsvg-convert -w $size -h $size "$icons/icon.svg" -o "$icons/icon-$size.png"
        zopflipng -y -m "$icons/icon-$size.png" "$icons/icon-$size.png" >/dev/null  # smaller, the same pixels
      done
      echo "icons: $icons/icon-192.png, $icons/icon-512.png"
      exit 0 ;;
    *) echo "usage: scripts/web.sh [--port N] [--build-only] [--build-dir DIR] [--test] [--icons]" >&2; exit 2 ;;
  esac
done
case $port in ''|*[!0-9]*) echo "web.sh: --port needs a number" >&2; exit 2 ;; esac

scripts/setup.sh web
# The tests' packages, exactly as locked; reinstalled only when the lock file changed.
if [ ! node_modules/.package-lock.json -nt package-lock.json ]; then
  npm ci --no-audit --no-fund
fi

# emcc needs Debian's node modules (acorn) on the path at -O2.
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DNOUGHTS_WEB_TEST=$variant
else
  cmake -S . -B "$build" -DNOUGHTS_WEB_TEST=$variant >/dev/null
fi
cmake --build "$build" --target site -j"${NOUGHTS_JOBS:-8}"
echo "web.sh: the site is in $build/site"

[ "$build_only" -eq 1 ] && exit 0
exec node tests/web/server.mjs "$build/site" --port "$port"
