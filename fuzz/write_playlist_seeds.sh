#!/usr/bin/env bash
# Writes the seed corpus of the playlist reader fuzzers (m3u, pls, xspf)
# into CORPUS_FOLDER/<fuzzer>/, replacing those folders:
#   fuzz/write_playlist_seeds.sh build/fuzz/corpus
# A seed is byte 0, the most bytes one read hands out (0: 64 KiB), then the
# playlist, whose backslash escapes (\r, \n, \t, \0, \xHH) printf expands.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: write_playlist_seeds.sh CORPUS_FOLDER" >&2
  exit 2
fi
corpus=$1

for folder in m3u pls xspf; do
  rm -rf "${corpus:?}/$folder"
  mkdir -p "$corpus/$folder"
done

# seed FUZZER/NAME READ_SIZE PLAYLIST
seed() {
  printf '%b%b' "\\0$(printf %03o "$2")" "$3" >"$corpus/$1"
}

bom='\xEF\xBB\xBF'

# M3U: extended and plain, the line ends of Windows, Unix and old Macs
# mixed, attributes with quoted commas, directives between a song's lines.
seed m3u/empty 0 ''
seed m3u/extended 0 '#EXTM3U\r\n#EXTINF:253,Artist - Title\r\nsong.mp3\r\n'
seed m3u/plain_mixed 1 'a.mp3\n#EXTINF:5,T\rb.mp3\rc.mp3'
seed m3u/bom_decimal 2 "$bom"'#EXTINF:122.5,x\n/m/été #1 & 100%.mp3\n'
seed m3u/directives_between 3 \
  '#EXTINF:100,A - B\n#EXTGRP:rock\n#EXTVLCOPT:x=y\n\n  a b.mp3 \t\n'
# UTF-16LE by single bytes: a surrogate pair, an unpaired high surrogate,
# an odd last byte.
seed m3u/utf16le 1 \
  '\xFF\xFE#\0\r\0\n\0a\0<\xD8\xB5\xDF\0\xD8\n\0x'
seed m3u/attributes 7 \
  '#EXTINF:-1 tvg-id="x" group-title="a,b",Radio - One\nhttp://r.example/1\n'\
'#EXTINF:7 a="b,c\nfile:///m/a%20b.mp3\n'

# PLS: keys in any case and order, gaps in the numbers, comments, other
# sections, lines that are no key and value, no header at all.
seed pls/ordered 0 \
  '[playlist]\r\nFile1=a.mp3\r\nTitle1=Artist - Title\r\nLength1=253\r\n'\
'File2=http://r.example/s\r\nTitle2=Radio\r\nLength2=-1\r\n'\
'NumberOfEntries=2\r\nVersion=2\r\n'
seed pls/grouped 5 \
  '[PlayList]\nfile2=b.mp3\nFILE1=a.mp3\ntitle1=A\nTitle2=B\nlength2=2\n'\
'Length1=1.5\n'
seed pls/comments_sections 1 \
  "$bom"'; note\n\n[playlist]\n# x\nFile0=z.mp3\nFile1=\nTitle3=t\n'\
'[other]\nFile2=x.mp3\n'
seed pls/utf16be 3 \
  '\xFE\xFF\0[\0p\0l\0a\0y\0l\0i\0s\0t\0]\0\n\0F\0i\0l\0e\0\x30\0=\0a\0\n'
seed pls/bad_key 0 '[playlist]\nFileX=a.mp3\n'
seed pls/no_header 0 'File1=a.mp3\n'
seed pls/no_key_value 0 '[playlist]\nFile1=a.mp3\njust text\n'

# XSPF: a full playlist read whole and three bytes at a time (escaped and
# CDATA text, foreign namespaces, extensions), entities, broken markup,
# no namespace, and a document of another kind.
full='<?xml version="1.0" encoding="UTF-8"?>
<playlist version="1" xmlns="http://xspf.org/ns/0/">
<title>List</title>
<trackList>
<track><location>file:///m/a%20b.mp3</location><title>Title</title><creator>Artist</creator><album>Album</album><duration>253000</duration></track>
<track><location>sub/a%20b%23c%25d%26e.mp3</location></track>
<track><location>http://r.example/s?a=1&amp;b=2</location><title><![CDATA[<Live>]]></title></track>
<track xmlns:vlc="http://www.videolan.org/vlc/ns/0/"><location>x.mp3</location><vlc:id>1</vlc:id><extension application="v"><title>no</title></extension></track>
</trackList>
</playlist>
'
seed xspf/full 0 "$full"
seed xspf/full_trickle 3 "$full"
seed xspf/doctype 0 \
  '<?xml version="1.0"?>\n<!DOCTYPE p [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;">]>\n'\
'<playlist><trackList><track><location>&b;</location></track></trackList>'\
'</playlist>'
seed xspf/malformed 0 \
  '<playlist><trackList><track><location>a</track></trackList></playlist>'
seed xspf/no_namespace 0 \
  '<playlist><trackList><track><location>  a.mp3 </location>'\
'<duration>1500</duration></track></trackList></playlist>'
seed xspf/not_xspf 0 '<html><body/></html>'
