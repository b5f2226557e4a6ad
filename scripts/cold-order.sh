#!/usr/bin/env bash
# Whether the order of a cold run's reads matters on this machine's disk:
# the same songs in the playlist's order, in inode order (what the best
# reordering by inode number could reach, knowing every number in
# advance) and shuffled, each timed from a dropped page cache with the
# one-thread and 32-thread floors and the program.
#   cold-order.sh BUILD_DIR LIBRARY [RUNS]
# Needs root, to drop the page cache.
set -euo pipefail
build=$(cd "$1" && pwd)
library=$(cd "$2" && pwd)
runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELTRANE_CLASSES=$work/classes.sqlite XDG_DATA_HOME=$work/data

# The song paths of the playlist, one per line, absolute.
grep -v '^#' "$library/playlist.m3u" | sed "s|^|$library/|" >"$work/paths"
while IFS= read -r path; do
  printf '%s\t%s\n' "$(stat -c %i "$path" 2>/dev/null || echo 0)" "$path"
done <"$work/paths" | sort -n | cut -f2- >"$work/inode-order"
shuf --random-source=<(yes) "$work/paths" >"$work/shuffled"
cp "$work/paths" "$work/playlist-order"

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
cold() {
  local times=()
  for _ in $(seq "$runs"); do
    sync; echo 3 >/proc/sys/vm/drop_caches
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | median
}

printf '%-16s | %10s %10s %10s\n' order "floor 1" "floor 32" Veltrane
for order in playlist-order inode-order shuffled; do
  { echo '#EXTM3U'; sed 's/^/#EXTINF:-1,\n/' "$work/$order"; } >"$work/$order.m3u"
  printf '%-16s | %10.3f %10.3f %10.3f\n' "$order" \
    "$(cold "$build/floor" --threads 1 "$work/$order.m3u")" \
    "$(cold "$build/floor" --threads 32 "$work/$order.m3u")" \
    "$(cold "$build/veltrane" --no-open "$work/$order.m3u")"
done
