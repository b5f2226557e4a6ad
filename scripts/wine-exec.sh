#!/usr/bin/env bash
# Runs a Windows program under Wine; ctest uses it for every test program of
# the Windows build. The prefix is $WINEPREFIX when set (make test-windows
# sets a throwaway one); otherwise one beside this build, made on first use.
set -euo pipefail

if [ -z "${WINEPREFIX:-}" ]; then
  build_dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$build_dir" != / ] && [ ! -f "$build_dir/CMakeCache.txt" ]; do
    build_dir=$(dirname "$build_dir")
  done
  [ "$build_dir" != / ] || build_dir=$(dirname "$1")
  export WINEPREFIX=$build_dir/wine-prefix
fi
if [ ! -f "$WINEPREFIX/.veltrane-ready" ]; then
  mkdir -p "$WINEPREFIX"
  # Test programs started side by side make the prefix only once.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  [ -f "$WINEPREFIX/.veltrane-ready" ] ||
    "$(dirname "$0")/wine-prefix.sh" "$WINEPREFIX"
  exec 9>&-
fi
# shellcheck source=scripts/wine-env.sh
. "$(dirname "$0")/wine-env.sh"
exec wine "$@"
