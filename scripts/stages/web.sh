#!/usr/bin/env bash
# The browser build from scratch, its test variant and its release, and the tests:
# headless Chromium, and the flows every engine runs on Chromium, WebKit and Firefox
# (each headed on a virtual display of its own); each test file with a browser of its
# own, the files side by side. The test variant is the one tested; the release is
# checked for what only it does (its console's levels).
set -euo pipefail
cd "$(dirname "$0")/../.."
rm -rf build-web-test build-web-test-release
scripts/web.sh --build-only --test --build-dir build-web-test
scripts/web.sh --build-only --build-dir build-web-test-release
NOUGHTS_WEB_SITE="$PWD/build-web-test/site" NOUGHTS_WEB_RELEASE_SITE="$PWD/build-web-test-release/site" \
  node --test --test-concurrency="${NOUGHTS_WEB_TEST_FILES:-6}" --test-reporter=tap tests/web/
