#!/usr/bin/env bash
# The modern page's browser tests: installs the npm packages the first
# time (puppeteer-core only: it drives Debian's Chromium and downloads no
# browser), then runs them. Screenshots go to BUILD_DIR/test-artifacts.
#   run_browser_tests.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
"$here/install-packages.sh"
exec node "$here/modern_page_test.js" "$build/veltrane" \
  "$build/test-artifacts/modern-page"
