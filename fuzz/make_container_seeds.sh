#!/usr/bin/env bash
# Writes the seed corpus of the container reader fuzzers into
# CORPUS_FOLDER/{flac,ogg,mp4,asf}, replacing those folders:
#   fuzz/make_container_seeds.sh build/fuzz/corpus
# A tenth of a second of tone through Debian's encoders, tagged by them,
# with texts in several scripts, several values, a cover picture and a
# comment spanning Ogg pages. Seeds stay under the fuzzers' 8 KiB input
# limit.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: make_container_seeds.sh CORPUS_FOLDER" >&2
  exit 2
fi
mkdir -p "$1"
corpus=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

quiet=(-hide_banner -loglevel error -y)
ffmpeg "${quiet[@]}" -f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.1 \
  -ac 1 -fflags +bitexact tone.wav
ffmpeg "${quiet[@]}" -f lavfi -i color=c=red:s=2x2 -frames:v 1 cover.png

artist='Björk'
title='日本語のタイトル 😀'
album='Ałbum'
long_comment=$(printf 'c%.0s' $(seq 1 5000))

for folder in flac ogg mp4 asf; do
  rm -rf "${corpus:?}/$folder"
  mkdir -p "$corpus/$folder"
done

# FLAC
flac -s -P 64 -T "ARTIST=$artist" -T "TITLE=$title" -T "ALBUM=$album" \
  -o "$corpus/flac/tagged" tone.wav
flac -s -P 0 -T "artist=One" -T "Artist=Two" -T "AlbumArtist=Band" \
  -T "title=Lower case names" --picture=cover.png \
  -o "$corpus/flac/several_values_and_picture" tone.wav
flac -s -P 0 -T "ALBUMARTIST=Only the album artist" \
  -o "$corpus/flac/album_artist_only" tone.wav
flac -s -P 0 -o "$corpus/flac/untagged" tone.wav

# Ogg: Vorbis, Opus, Speex and FLAC
oggenc -Q -a "$artist" -t "$title" -l "$album" -c "ALBUMARTIST=Band" \
  -o "$corpus/ogg/vorbis" tone.wav
opusenc --quiet --artist "$artist" --title "$title" --album "$album" \
  tone.wav "$corpus/ogg/opus"
opusenc --quiet --artist One --artist Two --title "Comment across pages" \
  --comment "COMMENT=$long_comment" tone.wav "$corpus/ogg/opus_spanning_pages"
ffmpeg "${quiet[@]}" -i tone.wav -c:a libspeex -metadata "artist=$artist" \
  -metadata "title=$title" -metadata "album=$album" -f ogg \
  "$corpus/ogg/speex"
flac -s --ogg -P 0 -T "ARTIST=$artist" -T "TITLE=$title" -T "ALBUM=$album" \
  -o "$corpus/ogg/flac" tone.wav

# MP4: the movie after the media data (as ffmpeg writes it), before it,
# and with a 64-bit media data size.
tags=(-metadata "artist=$artist" -metadata "title=$title"
      -metadata "album=$album" -metadata "album_artist=Band")
ffmpeg "${quiet[@]}" -i tone.wav -c:a aac -b:a 16k "${tags[@]}" -f mp4 \
  "$corpus/mp4/movie_last"
ffmpeg "${quiet[@]}" -i tone.wav -c:a aac -b:a 16k "${tags[@]}" \
  -movflags +faststart -f mp4 "$corpus/mp4/movie_first"
ffmpeg "${quiet[@]}" -i tone.wav -c:a alac -metadata album_artist=Band \
  -metadata title=ALAC -f ipod "$corpus/mp4/album_artist_only"
python3 - "$corpus/mp4/movie_last" "$corpus/mp4/wide_media_size" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
at = 0
while at + 8 <= len(data):
    size, kind = struct.unpack('>I4s', data[at:at + 8])
    if kind == b'mdat':
        data = (data[:at] + struct.pack('>I4sQ', 1, b'mdat', size + 8) +
                data[at + 8:])
        break
    at += size
open(sys.argv[2], 'wb').write(data)
PY

# ASF
ffmpeg "${quiet[@]}" -i tone.wav -c:a wmav2 -b:a 32k "${tags[@]}" -f asf \
  "$corpus/asf/tagged"
ffmpeg "${quiet[@]}" -i tone.wav -c:a wmav2 -b:a 32k \
  -metadata album_artist=Band -metadata album=Album -f asf \
  "$corpus/asf/album_artist_only"

for seed in "$corpus"/{flac,ogg,mp4,asf}/*; do
  size=$(stat -c %s "$seed")
  if [ "$size" -gt 8192 ]; then
    echo "$seed: $size bytes, more than the fuzzers read" >&2
    exit 1
  fi
done
