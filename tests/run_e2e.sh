#!/usr/bin/env bash
# The program as a user runs it on Linux without a display: path mode, the
# options, exit statuses and what is left on disk after each kind of failure.
#   run_e2e.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
veltrane=$build/veltrane
. "$(dirname "$0")/e2e_checks.sh"
headless_work_folder

# run EXPECTED_STATUS ARGS...: runs the program, keeps stdout and stderr.
run() {
  local expected=$1; shift
  "$veltrane" "$@" >"$work/out" 2>"$work/err" </dev/null
  local status=$?
  [ $status -eq "$expected" ] || fail "veltrane $* exited $status, not $expected: $(cat "$work/err")"
}

expect_in() {  # FILE TEXT
  grep -qF -- "$2" "$1" || fail "$1 lacks: $2"
}

"$build/make_library" "$work/lib" --demo >/dev/null || fail "demo library"
lib=$work/lib

# Path mode writes the page beside the playlist.
run 0 --no-open "$lib/playlist.m3u"
page=$lib/playlist.htm
[ -f "$page" ] || fail "no page written"
expect_in "$page" '<meta charset="utf-8">'
expect_in "$page" '<title>Playlist summary for playlist.m3u</title>'
expect_in "$page" "<h1><a href=\"file://$lib/playlist.m3u\">$lib/playlist.m3u</a></h1>"
expect_in "$page" '</html>'
rows=$(grep -c '^<tr><td' "$page")
# Every line that is not a "#" line is an entry, with "#EXTINF" or without.
entries=$(grep -vc '^#' "$lib/playlist.m3u")
[ "$rows" -eq "$entries" ] || fail "$rows rows for $entries entries"
# Tags and lengths that only the files give: ID3v2.4 in UTF-8, several
# artists, FLAC on an entry line without "#EXTINF".
for cell in 坂本龍一 戦場のメリークリスマス 4:41 \
            'Daft Punk; Pharrell Williams; Nile Rodgers' 6:09 \
            'Yann Tiersen' 2:20; do
  expect_in "$page" ">$cell</td>"
done
grep -q $'\r$' "$page" || fail "page lines do not end in CR LF"
grep -q 'missing' "$work/err" || fail "no warning for a missing song"

# The same page whichever way the songs are read ahead: with the threads
# forced, and with fewer descriptors than songs in flight. Only the time
# stamp may differ.
without_time() { grep -v 'Playlist created at' "$1"; }
without_time "$page" >"$work/page-default"
VELTRANE_IO=threads VELTRANE_DEBUG=1 "$veltrane" --no-open "$lib/playlist.m3u" \
  >/dev/null 2>"$work/err" || fail "run with VELTRANE_IO=threads"
grep -q '^veltrane: 8 threads read ahead (VELTRANE_IO=threads)$' "$work/err" ||
  fail "no debug line for the threads: $(cat "$work/err")"
without_time "$page" | cmp -s - "$work/page-default" ||
  fail "the threads give another page"
# Under the sanitizers their runtime, which checks memory through a pipe of
# its own, finds no descriptor left and reports every object as broken.
if [ -z "${VELTRANE_SANITIZED:-}" ]; then
  (ulimit -n 12 && "$veltrane" --no-open "$lib/playlist.m3u" >/dev/null \
    2>"$work/err") || fail "run with 12 descriptors: $(cat "$work/err")"
  without_time "$page" | cmp -s - "$work/page-default" ||
    fail "12 descriptors give another page"
fi

# A bare name is a playlist in the current folder; the tail is joined with
# blanks so a path with blanks arrives whole.
mkdir -p "$work/My Lists"
cp "$lib/playlist.m3u" "$work/My Lists/my list.M3U"
(cd "$work/My Lists" && "$veltrane" --no-open "my list.M3U" 2>/dev/null) ||
  fail "bare name in the current folder"
[ -f "$work/My Lists/my list.htm" ] || fail "bare name: no page"
run 0 --no-open "$work/My Lists/my" "list.M3U"
run 0 --no-open "\"$work/My Lists/my list.M3U\""  # as the verb quotes it

# A display but no window module beside the program: a warning, and the run
# goes on in the terminal.
mkdir "$work/bin" && cp "$veltrane" "$work/bin/veltrane"
DISPLAY=:99 "$work/bin/veltrane" --no-open "$lib/playlist.m3u" >/dev/null 2>"$work/err" ||
  fail "run without its window module"
expect_in "$work/err" "window module could not be loaded"

# Not a playlist: one line naming the kinds read, status 2, nothing written.
run 2 --no-open "$lib/song.mp3"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not a playlist: not one line: $(cat "$work/err")"
expect_in "$work/err" "song.mp3 is no playlist: Veltrane reads playlists whose names end in .m3u, .m3u8, .pls or .xspf"
run 2 --no-open /A
run 2 --bogus-option

# Options.
run 0 --help
expect_in "$work/out" "Usage: veltrane"
run 0 --version
expect_in "$work/out" "Veltrane 1.0"
grep -Eq '^Songs: (io_uring reads ahead|8 threads read ahead)' "$work/out" ||
  fail "--version does not say how songs are read"

# The page's style and format: each writes its own file beside the
# playlist; a value that names none is refused before anything is written.
mkdir "$work/formats" && cp "$lib/playlist.m3u" "$work/formats/list.m3u"
run 0 --no-open --style modern "$work/formats/list.m3u"
expect_in "$work/formats/list.htm" '<!DOCTYPE html>'
run 0 --format=csv --no-open "$work/formats/list.m3u"
head -n 1 "$work/formats/list.csv" | grep -q '^line,artist,title,' ||
  fail "--format=csv wrote no CSV"
run 0 --no-open --style classic --format json -- "$work/formats/list.m3u"
expect_in "$work/formats/list.json" '"songs": ['
[ "$(ls "$work/formats" | tr '\n' ' ')" = "list.csv list.htm list.json list.m3u " ] ||
  fail "format runs wrote: $(ls "$work/formats")"
run 2 --style fancy "$work/formats/list.m3u"
expect_in "$work/err" 'not "fancy"'
run 2 --format xml "$work/formats/list.m3u"
run 2 --no-open --style
[ -e "$work/formats/list.xml" ] && fail "a page was written for --format xml"

# A UTF-16 playlist with its byte order mark, as Windows PowerShell and
# Notepad save one: its song is found, by a name beyond ASCII.
{ printf '\xff\xfe'
  printf '#EXTM3U\r\nBjörk/Homogenic/01 Jóga.mp3\r\n' |
    iconv -f UTF-8 -t UTF-16LE
} >"$lib/utf16.m3u"
run 0 --no-open --format csv "$lib/utf16.m3u"
[ "$(wc -l <"$lib/utf16.csv")" -eq 2 ] ||
  fail "UTF-16 playlist: not one row: $(cat "$lib/utf16.csv")"
expect_in "$lib/utf16.csv" ",found,tags,$lib/Björk/Homogenic/01 Jóga.mp3,"

# No playlist and no display: a usage hint.
run 2
expect_in "$work/err" "Usage: veltrane"

# A missing playlist: the error, status 1, nothing written.
run 1 --no-open "$work/none/none.m3u"
expect_in "$work/err" "Run-time error 53: File not found"
[ -e "$work/none/none.htm" ] && fail "page written for a missing playlist"

# An unwritable folder: the error, and the old page survives untouched.
if [ "$(id -u)" -ne 0 ]; then
  mkdir "$work/ro" && cp "$lib/playlist.m3u" "$work/ro/x.m3u"
  echo "old" > "$work/ro/x.htm"
  chmod a-w "$work/ro"
  run 1 --no-open "$work/ro/x.m3u"
  expect_in "$work/err" "Run-time error 70: Permission denied"
  [ "$(cat "$work/ro/x.htm")" = old ] || fail "old page changed"
  chmod u+w "$work/ro"
fi
# A page that is a folder cannot be replaced; no temporary file stays.
mkdir -p "$work/dirpage/x.htm" && cp "$lib/playlist.m3u" "$work/dirpage/x.m3u"
run 1 --no-open "$work/dirpage/x.m3u"
expect_in "$work/err" "Run-time error"
[ -z "$(ls -A "$work/dirpage/x.htm")" ] || fail "folder page changed"
[ "$(ls -A "$work/dirpage" | wc -l)" -eq 2 ] || fail "temporary file left: $(ls -A "$work/dirpage")"

end_checks run_e2e
