#!/usr/bin/env bash
# Remakes docs/summary-page.png, the README's picture of the page: the demo
# library's page as headless Chromium shows it.
#   scripts/summary-page-picture.sh [build-dir]
set -euo pipefail
build=${1:-build}
# A fixed folder, so that the page's paths read like a user's.
work=/tmp/veltrane-picture
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Music"
"$build/make_library" "$work/Music/demo" --demo >/dev/null
"$build/veltrane" --no-open "$work/Music/demo/playlist.m3u" 2>/dev/null
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=1400,1400 \
  --screenshot="$work/page.png" "file://$work/Music/demo/playlist.htm" \
  2>/dev/null
convert "$work/page.png" -trim -bordercolor white -border 8 docs/summary-page.png
