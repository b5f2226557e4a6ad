#!/usr/bin/env bash
# Makes the README's pictures of the modern page from the demo library:
# docs/modern-page-light.png and docs/modern-page-dark.png.
#   scripts/page-screenshots.sh [BUILD_DIR]   (default build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/make_library" "$work/Music" --demo >/dev/null
# Run from the library's parent, so that the page names the playlist
# "Music/playlist.m3u" and not a temporary folder.
(cd "$work" && unset DISPLAY WAYLAND_DISPLAY &&
  VELTRANE_CLASSES=$work/classes.sqlite "$build/veltrane" --no-open \
    --style modern Music/playlist.m3u 2>/dev/null)
"$root/tests/browser/install-packages.sh"
node "$root/tests/browser/screenshot.js" "$work/Music/playlist.htm" \
  "$root/docs/modern-page"
echo "wrote docs/modern-page-light.png and docs/modern-page-dark.png"
