#!/usr/bin/env bash
# make bench: generates libraries of 1,000, 10,000 and 100,000 songs (once;
# again when the generator changes) of today's formats (MP3 with ID3v2 and
# a Xing frame, FLAC, Ogg Vorbis, M4A, lengths only in the files, and some
# ID3v1-only MP3), warms the cache, prints the comparison
# table and then the micro-benchmarks. When Xvfb is installed the largest
# run is also timed with the progress window on a virtual display.
#   run_bench.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
libraries=$build/libraries
sizes=(1000 10000 100000)

for songs in "${sizes[@]}"; do
  library=$libraries/$songs
  stamp=$library/.generated
  if [ ! -f "$stamp" ] || [ "$build/make_library" -nt "$stamp" ]; then
    rm -rf "$library"
    echo "Generating $songs songs in $library"
    "$build/make_library" "$library" --songs "$songs" --seed 2024 \
      --missing-every 100 --min-size 2048 --max-size 65536 \
      --formats mixed >/dev/null
    touch "$stamp"
  fi
  # Warm cache: every inode and every tag read once before timing.
  "$build/floor" "$library/playlist.m3u" >/dev/null
done

# The program's association store and desktop files stay in a scratch folder.
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb"; wait; rm -rf "$work"' EXIT
export VELTRANE_CLASSES=$work/classes.sqlite XDG_DATA_HOME=$work/data
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

if command -v Xvfb >/dev/null; then
  # -noreset: the server stays up between runs, as a desktop session's does;
  # otherwise each run would also pay for the server's reset after it.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] && export BENCH_DISPLAY=:$(head -n 1 "$work/display")
fi

echo
"$build/bench_table" "$build" "$libraries" "${sizes[@]}"
echo
"$build/hot_paths_bench" --benchmark_min_time=0.2


# The playlist readers over 1,000,000 entries: peak RSS must stay flat.
echo
for kind in m3u pls xspf; do
  playlist=$build/playlists/million.$kind
  if [ ! -f "$playlist" ] || [ "$build/playlist_rss" -nt "$playlist" ]; then
    mkdir -p "$build/playlists"
    "$build/playlist_rss" write "$playlist" 1000000
  fi
  "$build/playlist_rss" read "$playlist"
done

# The modern page of the largest library in headless Chromium: time to
# interactive after loading it, and how long a sort or a filter takes to
# reach the screen. Its own playlist name keeps the table's page apart.
largest=$libraries/${sizes[-1]}
cp "$largest/playlist.m3u" "$largest/modern.m3u"
"$build/veltrane" --no-open --style modern "$largest/modern.m3u" 2>/dev/null
echo
echo "The modern page of ${sizes[-1]} songs" \
  "($(du -h "$largest/modern.htm" | cut -f1)) in Chromium; load: $(cut -d' ' -f1-3 /proc/loadavg)"
here=$(cd "$(dirname "$0")" && pwd)
"$here/../tests/browser/install-packages.sh"
node "$here/../tests/browser/bench_page.js" "$largest/modern.htm" 3
