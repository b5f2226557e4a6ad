#!/usr/bin/env bash
# The cost of the Qt progress window: one playlist of about 100,000 lines
# summarised on a virtual X server and without a display, several times
# each; prints the median and fastest wall times and the overhead.
#   scripts/desktop-overhead.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# The window's runs on a private X server (with-xvfb.sh).
if [ -z "${VELTRANE_XVFB_DISPLAY:-}" ]; then
  VELTRANE_XVFB_SCREEN=1280x1024x24 exec \
    "$(dirname "$0")/with-xvfb.sh" bash "$0" "$@"
fi
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELTRANE_CLASSES=$work/classes.sqlite XDG_DATA_HOME=$work/data
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# Two playlist lines per song.
"$build/make_library" "$work/lib" --songs 50000 >/dev/null
playlist=$work/lib/playlist.m3u
echo "playlist: $(wc -l <"$playlist") lines"

display=$VELTRANE_XVFB_DISPLAY

# median SECONDS...: the middle value; fastest SECONDS...: the least, which
# the load of other processes on the machine disturbs least.
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
fastest() { printf '%s\n' "$@" | sort -n | head -n 1; }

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
report() {  # KIND WITHOUT WITH
  echo "$1: without a display $2 s, with the window $3 s"
  awk -v w="$3" -v o="$2" -v k="$1" \
    'BEGIN {printf "%s overhead: %.1f %%\n", k, (w - o) * 100 / o}'
}
echo "$runs runs of each, alternating"
report median "$(median "${without_times[@]}")" "$(median "${with_times[@]}")"
report fastest "$(fastest "${without_times[@]}")" "$(fastest "${with_times[@]}")"
