#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb) for the Wine programs it
# starts: its display is in VELTRANE_WINE_DISPLAY and DISPLAY.
#
#   scripts/with-xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail

# Xvfb picks a free display itself and writes its number to the pipe.
display_file=$(mktemp)
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$display_file" 2>/dev/null &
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
export VELTRANE_WINE_DISPLAY=":$(head -n1 "$display_file")"
export DISPLAY=$VELTRANE_WINE_DISPLAY
"$@"
