#!/usr/bin/env bash
# make bench: generates libraries of 1,000, 10,000 and 100,000 songs (once;
# again when the generator changes), warms the cache, prints the comparison
# table and then the micro-benchmarks.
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
      --missing-every 100 --min-size 2048 --max-size 65536 >/dev/null
    touch "$stamp"
  fi
  # Warm cache: every inode and every tag read once before timing.
  "$build/floor" "$library/playlist.m3u" >/dev/null
done

# The program's association store stays inside the build folder.
export VELTRANE_CLASSES=$build/bench-classes.sqlite
echo
"$build/bench_table" "$build" "$libraries" "${sizes[@]}"
echo
"$build/hot_paths_bench" --benchmark_min_time=0.2

# The progress window's cost: one 100,000-line playlist on a virtual X
# server and without a display.
if command -v Xvfb >/dev/null; then
  echo
  "$(dirname "$0")/../scripts/desktop-overhead.sh" "$build" 9
fi
