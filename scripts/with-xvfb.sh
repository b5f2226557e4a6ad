#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb) for the programs it starts:
# its display is in DISPLAY, VELTRANE_XVFB_DISPLAY and (for the Wine tests)
# VELTRANE_WINE_DISPLAY. VELTRANE_XVFB_SCREEN sets the screen's size and
# depth. The server stays up when its last client leaves, as a desktop
# session's does, instead of resetting between the programs.
#
#   scripts/with-xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail
screen=${VELTRANE_XVFB_SCREEN:-1024x768x24}

# Xvfb picks a free display itself and writes its number to the pipe.
display_file=$(mktemp)
Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp -noreset \
  >"$display_file" 2>/dev/null &
xvfb=$!
stop() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$display_file"
}
trap stop EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$display_file" ] || { echo "with-xvfb: no display from Xvfb" >&2; exit 1; }
export VELTRANE_XVFB_DISPLAY=":$(head -n1 "$display_file")"
export VELTRANE_WINE_DISPLAY=$VELTRANE_XVFB_DISPLAY
export DISPLAY=$VELTRANE_XVFB_DISPLAY
"$@"
