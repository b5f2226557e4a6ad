#!/usr/bin/env bash
# Creates a fresh Wine prefix in the folder given (made if missing) for the
# Windows tests, quietly and without a display, and returns once Wine has
# finished setting it up.
#
#   scripts/wine-prefix.sh /tmp/some-prefix
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 PREFIX_DIR" >&2; exit 2; }
mkdir -p "$1"
export WINEPREFIX
WINEPREFIX=$(cd "$1" && pwd)
# shellcheck source=scripts/wine-env.sh
. "$(dirname "$0")/wine-env.sh"

log=$WINEPREFIX/wineboot.log
run_quietly() {
  if ! "$@" >>"$log" 2>&1; then
    echo "wine-prefix: '$*' failed; its output:" >&2
    cat "$log" >&2
    exit 1
  fi
}

# wineboot returns before the prefix is complete; the wineserver ends only
# when every process of the set-up has ended.
run_quietly wineboot --init
run_quietly wineserver --wait
# A crashing test program prints its backtrace instead of waiting in
# winedbg's crash dialog.
run_quietly wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
  /t REG_DWORD /d 0 /f
run_quietly wineserver --wait
touch "$WINEPREFIX/.veltrane-ready"
