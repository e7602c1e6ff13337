#!/usr/bin/env bash
# The browser build from scratch (the test variant) and its tests: headless Chromium,
# and the flows every engine runs on Chromium, WebKit and Firefox (each headed on a
# virtual display of its own); each test file with a browser of its own, the files
# side by side.
set -euo pipefail
cd "$(dirname "$0")/../.."
rm -rf build-web-test
scripts/web.sh --build-only --test --build-dir build-web-test
NOUGHTS_WEB_SITE="$PWD/build-web-test/site" \
  node --test --test-concurrency="${NOUGHTS_WEB_TEST_FILES:-6}" --test-reporter=tap tests/web/
