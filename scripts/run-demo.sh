#!/usr/bin/env bash
# make run: the program on the user's playlist, or on a demo library made by
# the project's own generator when none is given.
set -uo pipefail
build=$1
playlist=${2:-}

if [ -z "$playlist" ]; then
  rm -rf demo
  "$build/make_library" demo --demo >/dev/null || exit 1
  playlist=demo/playlist.m3u
fi

"$build/veltrane" "$playlist"
status=$?
if [ $status -eq 0 ]; then
  case "$playlist" in
    *.[mM]3[uU]8) summary="${playlist:0:${#playlist}-4}htm" ;;
    *) summary="${playlist:0:${#playlist}-3}htm" ;;
  esac
  echo "Summary written to $summary"
fi
exit $status
