#!/usr/bin/env bash
# Runs the Windows build's tests under Wine in a throwaway prefix, so the
# results never depend on (or change) the user's own ~/.wine.
#
#   scripts/test-windows.sh build-windows [ctest arguments...]
set -euo pipefail

build_dir=$1
shift
here=$(cd "$(dirname "$0")" && pwd)

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-wine.XXXXXX")
export WINEPREFIX
cleanup() {
  WINEPREFIX=$WINEPREFIX wineserver --kill >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

start=$SECONDS
"$here/wine-prefix.sh" "$WINEPREFIX"
echo "Wine prefix ready in $((SECONDS - start)) s"
ctest --test-dir "$build_dir" --output-on-failure "$@"
