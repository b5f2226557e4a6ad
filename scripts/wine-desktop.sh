#!/usr/bin/env bash
# Runs a command whose Wine programs need a desktop: a private X server
# (Xvfb) for the prefix of BUILD_DIR's tests ($WINEPREFIX when set).
#
#   scripts/wine-desktop.sh BUILD_DIR COMMAND [ARGUMENTS...]
#
# Wine's desktop lives as long as the prefix's wineserver and keeps the
# display it was started with, so the wineserver is ended before and after
# the command: the programs get this display, and later headless runs get
# none.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
# Tests that need the desktop fail, rather than skip, without it.
export VELTRANE_EXPECT_DESKTOP=1

end_wineserver() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver --kill >/dev/null 2>&1 || true
    wineserver --wait >/dev/null 2>&1 || true
  fi
}
export -f end_wineserver
end_wineserver
# The desktop ends while its X server is still there.
exec "$here/with-xvfb.sh" bash -c \
  '"$@"; status=$?; end_wineserver; exit $status' _ "$@"
