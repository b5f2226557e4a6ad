#!/usr/bin/env bash
# The cost of the Qt progress window: one playlist of about 100,000 lines
# summarised on a virtual X server and without a display, several times
# each; prints the median wall times and the overhead.
#   scripts/desktop-overhead.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb"; wait; rm -rf "$work"' EXIT
export VELTRANE_CLASSES=$work/classes.sqlite XDG_DATA_HOME=$work/data
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# Two playlist lines per song.
"$build/make_library" "$work/lib" --songs 50000 >/dev/null
playlist=$work/lib/playlist.m3u
echo "playlist: $(wc -l <"$playlist") lines"

# -noreset: the server stays up between runs, as a desktop session's does.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -n 1 "$work/display")

# median SECONDS...: the middle value.
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# One run, its wall time in seconds.
time_run() {
  local start end
  start=$(date +%s.%N)
  DISPLAY=$1 "$build/veltrane" --no-open "$playlist" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}'
}

"$build/veltrane" --no-open "$playlist" >/dev/null 2>&1  # warm the caches
# Alternate the two kinds of run so that the machine's load falls on both.
without_times=() with_times=()
for _ in $(seq "$runs"); do
  without_times+=("$(time_run "")")
  with_times+=("$(time_run "$display")")
done
without=$(median "${without_times[@]}")
with=$(median "${with_times[@]}")
echo "without a display: ${without} s (median of $runs)"
echo "with the window:   ${with} s (median of $runs)"
awk -v w="$with" -v o="$without" 'BEGIN {printf "overhead: %.1f %%\n", (w - o) * 100 / o}'
