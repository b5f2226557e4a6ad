#!/usr/bin/env bash
# Veltrane.exe as a user runs it on Windows, under Wine without a display:
# path mode on a playlist with Windows paths, the page handed to the shell,
# the switches against the registry, the right-click verb through the
# shell, and the failures.
#
#   veltrane_win32_e2e.sh BUILD_DIR
#
# Uses $WINEPREFIX (a throwaway prefix under make test-windows), else a
# prefix in BUILD_DIR. With VELTRANE_LINUX_BUILD naming a Linux build, the
# rows are also compared with the Linux program's rows for the same songs.
set -u
export LC_ALL=C  # byte semantics for the ANSI texts below
here=$(cd "$(dirname "$0")" && pwd)
wine_exec=$here/../../scripts/wine-exec.sh
build=$(cd "$1" && pwd)
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
# The test's own corner of drive C:, made afresh.
"$wine_exec" cmd /c ver >/dev/null 2>&1 || { echo "no Wine prefix"; exit 1; }
root=$WINEPREFIX/drive_c/veltrane-e2e
W='C:\veltrane-e2e'
rm -rf "$root"
mkdir -p "$root/Program Files/Veltrane" "$root/tools" "$root/Music/Lists/sub" \
  "$root/Music/Songs"
cp "$build/Veltrane.exe" "$root/Program Files/Veltrane/"
cp "$build/platform/win32/test_programs/record_open.exe" \
  "$build/platform/win32/test_programs/shell_verb.exe" "$root/tools/"
veltrane="$W\\Program Files\\Veltrane\\Veltrane.exe"
opened=$root/tools/opened.txt
# shellcheck source=platform/win32/e2e_common.sh
. "$here/e2e_common.sh"

song "$root/Music/Lists/sub/a.mp3" 3456789 'Song <A>' 'Art & Co' 'Alb"um'
song "$root/Music/Songs/b.mp3" 1572864
song "$root/Music/Songs/c d.mp3" 2560 $'Caf\xe9' 'Cee' ''
# The file's name on the disk is UTF-8; the playlist names it in the ANSI
# code page (Windows-1252).
song "$root/Music/Songs/Bj"$'\xc3\xb6'"rk.mp3" 123456789 'Joga' $'Bj\xf6rk' 'Homogenic'

# Entries: relative, root-relative, absolute, absolute with forward
# slashes and an ANSI name, missing, and a web address.
printf '%s\r\n' '#EXTM3U' \
  '#EXTINF:185,Art & Co - Song <A>' 'sub\a.mp3' \
  '#EXTINF:60,b' '\veltrane-e2e\Music\Songs\b.mp3' \
  '#EXTINF:4000,c' "$W\\Music\\Songs\\c d.mp3" \
  '#EXTINF:59,Bjork' "C:/veltrane-e2e/Music/Songs/Bj"$'\xf6'"rk.mp3" \
  '#EXTINF:-1,gone' '..\Songs\gone.mp3' \
  '#EXTINF:122.5,web' 'http://example.com/e.mp3' \
  >"$root/Music/Lists/mix.m3u"

# The page's handler in this prefix records how the shell started it.
reg_add 'HKCR\.htm' VeltraneTestPage
reg_add 'HKCR\VeltraneTestPage\shell\open\command' \
  "\"$W\\tools\\record_open.exe\" \"%1\""

# --- Path mode --------------------------------------------------------------
rm -f "$opened"
run 0 "$veltrane" "$W\\Music\\Lists\\mix.m3u"
page=$root/Music/Lists/mix.htm
[ -f "$page" ] || fail "no page written"
expect_in "$page" '<title>Playlist summary for mix.m3u</title>'
expect_in "$page" '<h1><a href="file:///C:/veltrane-e2e/Music/Lists/mix.m3u">C:\veltrane-e2e\Music\Lists\mix.m3u</a></h1>'
rows=$(grep -a '^<tr><td' "$page" | tr -d '\r')
expected_rows() {  # the rows without their link cells
  cat <<'ROWS'
<tr><td bgcolor=#E0E0E0>Art &amp; Co</td><td bgcolor=#E0E0E0>Song &lt;A&gt;</td><td bgcolor=#E0E0E0>Alb&quot;um</td><td bgcolor=#E0E0E0>3:05</td><td bgcolor=#E0E0E0>3,376 KB</td><td bgcolor=#E0E0E0>
<tr><td></td><td>b</td><td></td><td>1:00</td><td>1,536 KB</td><td>
<tr><td bgcolor=#E0E0E0>Cee</td><td bgcolor=#E0E0E0>Café</td><td bgcolor=#E0E0E0></td><td bgcolor=#E0E0E0>66:40</td><td bgcolor=#E0E0E0>2 KB</td><td bgcolor=#E0E0E0>
<tr><td>Björk</td><td>Joga</td><td>Homogenic</td><td>0:59</td><td>120,563 KB</td><td>
<tr><td bgcolor=#E0E0E0></td><td bgcolor=#E0E0E0>gone</td><td bgcolor=#E0E0E0></td><td bgcolor=#E0E0E0></td><td bgcolor=#E0E0E0>missing</td><td bgcolor=#E0E0E0>
<tr><td></td><td>web</td><td></td><td>2:02</td><td></td><td>
ROWS
}
without_links() { sed 's/<a href=.*//; s/http:.*//'; }
diff <(expected_rows) <(printf '%s\n' "$rows" | without_links) >"$root/diff" ||
  fail "rows differ from the expected ones: $(cat "$root/diff")"
for link in \
  '<a href="file:///C:/veltrane-e2e/Music/Lists/sub/a.mp3">C:\veltrane-e2e\Music\Lists\sub\a.mp3</a>' \
  '<a href="file:///C:/veltrane-e2e/Music/Songs/b.mp3">C:\veltrane-e2e\Music\Songs\b.mp3</a>' \
  '<a href="file:///C:/veltrane-e2e/Music/Songs/c%20d.mp3">C:\veltrane-e2e\Music\Songs\c d.mp3</a>' \
  '<a href="file:///C:/veltrane-e2e/Music/Songs/Bj%C3%B6rk.mp3">C:/veltrane-e2e/Music/Songs/Björk.mp3</a>' \
  '<a href="file:///C:/veltrane-e2e/Music/Lists/../Songs/gone.mp3">C:\veltrane-e2e\Music\Lists\..\Songs\gone.mp3</a>' \
  '<a href="http://example.com/e.mp3">http://example.com/e.mp3</a>'; do
  expect_in "$page" "$link"
done
expect_in "$page" '<tr><th>Totals:</th><th>6 songs</th><th></th><th>1:13:46</th><th>123 MB</th><th></th></tr>'
grep -q $'\r$' "$page" || fail "page lines do not end in CR LF"
expect_in "$root/err" 'line 11 of the playlist: cannot open'
# Handed to the shell's "open", maximised (SW_SHOWMAXIMIZED is 3).
wait_for_text "$opened" "3 \"$W\\Music\\Lists\\mix.htm\""

# The same songs through the Linux program give the same rows.
if [ -x "${VELTRANE_LINUX_BUILD:-}/veltrane" ]; then
  linux=$root/linux
  mkdir -p "$linux/sub"
  ln -s "$root/Music/Lists/sub/a.mp3" "$linux/sub/a.mp3"
  printf '%s\n' '#EXTINF:185,a' 'sub/a.mp3' \
    '#EXTINF:60,b' "$root/Music/Songs/b.mp3" \
    '#EXTINF:4000,c' "$root/Music/Songs/c d.mp3" \
    '#EXTINF:59,Bjork' "$root/Music/Songs/Bj"$'\xc3\xb6'"rk.mp3" \
    '#EXTINF:-1,gone' '../Songs/gone.mp3' \
    '#EXTINF:122.5,web' 'http://example.com/e.mp3' >"$linux/mix.m3u"
  (unset DISPLAY WAYLAND_DISPLAY
   VELTRANE_CLASSES=$linux/classes.sqlite "$VELTRANE_LINUX_BUILD/veltrane" \
     --no-open "$linux/mix.m3u" 2>/dev/null) || fail "the Linux program failed"
  diff <(printf '%s\n' "$rows" | without_links) \
    <(grep -a '^<tr><td' "$linux/mix.htm" | tr -d '\r' | without_links) \
    >"$root/diff" || fail "rows differ from the Linux rows: $(cat "$root/diff")"
else
  echo "note: no Linux build given (VELTRANE_LINUX_BUILD); rows not compared"
fi

# The user's setting picks the modern page; the command line stays as it
# is. A value that names no style leaves the classic page, with a warning.
settings='HKCU\Software\Veltrane'
"$wine_exec" reg add "$settings" /v Style /d modern /f >/dev/null 2>&1 ||
  fail "reg add $settings Style"
run 0 "$veltrane" "$W\\Music\\Lists\\mix.m3u"
expect_in "$page" '<!DOCTYPE html>'
expect_in "$page" '<td title="C:\veltrane-e2e\Music\Lists\sub\a.mp3"><a href="file:///C:/veltrane-e2e/Music/Lists/sub/a.mp3"><bdi>sub\a.mp3</bdi></a>'
"$wine_exec" reg add "$settings" /v Style /d Fancy /f >/dev/null 2>&1
run 0 "$veltrane" "$W\\Music\\Lists\\mix.m3u"
expect_in "$page" '<tr><th>Totals:</th><th>6 songs</th>'
expect_in "$root/err" 'is "Fancy", not classic or modern'
"$wine_exec" reg delete "$settings" /f >/dev/null 2>&1

# The tail is the raw command line: a path with blanks arrives whole,
# quoted or not.
mkdir -p "$root/My Lists"
cp "$root/Music/Lists/mix.m3u" "$root/My Lists/my list.M3U"
# Wine quotes an argument that holds a blank; these join unquoted.
run 0 "$veltrane" "$W\\My" "Lists\\my" "list.M3U"
[ -f "$root/My Lists/my list.htm" ] || fail "unquoted path with blanks: no page"
rm -f "$root/My Lists/my list.htm"
run 0 "$veltrane" "$W\\My Lists\\my list.M3U"  # Wine quotes it
[ -f "$root/My Lists/my list.htm" ] || fail "quoted path: no page"
# A bare name is a playlist in the current folder.
rm -f "$root/My Lists/my list.htm"
(cd "$root/My Lists" && "$wine_exec" "$veltrane" "my list.M3U" >/dev/null 2>&1) ||
  fail "bare name in the current folder"
[ -f "$root/My Lists/my list.htm" ] || fail "bare name: no page"

# No playlist and no desktop for the dialogs: a usage hint.
run 2 "$veltrane"
expect_in "$root/err" "Usage:"

# Not a playlist: one line naming the kinds read, status 2.
run 2 "$veltrane" "$W\\Music\\Songs\\b.mp3"
[ "$(wc -l <"$root/err")" -eq 1 ] || fail "not a playlist: not one line: $(cat "$root/err")"
expect_in "$root/err" "b.mp3 is no playlist: Veltrane reads playlists whose names end in .m3u, .m3u8, .pls or .xspf"
run 2 "$veltrane" /A

# A missing playlist: the error, status 1, nothing written.
run 1 "$veltrane" "$W\\none\\none.m3u"
expect_in "$root/err" "Run-time error 76: Path not found"
# A read-only page is kept, and no temporary file stays.
echo old >"$root/Music/Lists/ro.htm"
cp "$root/Music/Lists/mix.m3u" "$root/Music/Lists/ro.m3u"
"$wine_exec" cmd /c attrib +r "$W\\Music\\Lists\\ro.htm" >/dev/null 2>&1
run 1 "$veltrane" "$W\\Music\\Lists\\ro.m3u"
expect_in "$root/err" "Run-time error 70: Permission denied"
[ "$(cat "$root/Music/Lists/ro.htm")" = old ] || fail "read-only page changed"
ls "$root/Music/Lists" | grep -q '\.tmp$' && fail "temporary file left behind"

# --- The switches against Wine's registry ----------------------------------
verb='HKCR\m3ufile\shell\Generate Playlist'
command_text="\"$W\\Program Files\\Veltrane\\Veltrane.exe\" \"%1\""

# No file type for .m3u: the clear error, nothing written.
reg_delete 'HKCR\.m3u'
run 1 "$veltrane" /a
expect_in "$root/err" "No file type is registered for .m3u."
"$wine_exec" reg query 'HKCR\shell' >/dev/null 2>&1 &&
  fail "a verb was written without a file type"

reg_add 'HKCR\.m3u' m3ufile
reg_add 'HKCR\m3ufile' 'M3U Playlist'
reg_add 'HKCR\m3ufile\shell' open
reg_add 'HKCR\m3ufile\shell\open\command' 'notepad.exe "%1"'

run 0 "$veltrane" /a
[ "$(reg_value "$verb\\command")" = "$command_text" ] ||
  fail "/a wrote: $(reg_value "$verb\\command")"
[ "$(reg_value 'HKCR\m3ufile\shell')" = open ] || fail "/a changed the default verb"

# The verb as Explorer runs it on a right-clicked playlist.
rm -f "$root/My Lists/my list.htm"
run 0 "$root/tools/shell_verb.exe" "Generate Playlist" "$W\\My Lists\\my list.M3U"
[ -f "$root/My Lists/my list.htm" ] || fail "the verb wrote no page"

run 0 "$veltrane" /r
"$wine_exec" reg query "$verb" >/dev/null 2>&1 && fail "/r left the verb"
[ "$(reg_value 'HKCR\m3ufile\shell\open\command')" = 'notepad.exe "%1"' ] ||
  fail "/r touched the other verbs"
run 1 "$veltrane" /r
expect_in "$root/err" "Run-time error 255: Key Doesn't Exist"

# /t without a desktop: the box cannot be shown, so its text goes to stdout.
run 0 "$veltrane" /t
expect_in "$root/out" "M3U context item has been added."
[ "$(reg_value "$verb\\command")" = "$command_text" ] || fail "/t did not add"
run 0 "$veltrane" /t
expect_in "$root/out" "M3U context item has been removed."
"$wine_exec" reg query "$verb" >/dev/null 2>&1 && fail "/t did not remove"

# Toggles at once: each finds and changes the verb in one turn, so none
# fails and an even number leaves the verb as it was.
pids=()
for i in $(seq 1 10); do
  "$wine_exec" "$veltrane" /t >"$root/t$i.out" 2>"$root/t$i.err" </dev/null &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" ||
    fail "concurrent /t #$((i + 1)): $(tr -d '\r' <"$root/t$((i + 1)).err")"
done
"$wine_exec" reg query "$verb" >/dev/null 2>&1 &&
  fail "ten concurrent /t left the verb"

rm -rf "$root"
echo "veltrane_win32_e2e: $failures failed"
[ $failures -eq 0 ]
