#!/usr/bin/env bash
# Veltrane.exe under Wine on names outside the ANSI code page and on paths
# past MAX_PATH: Greek, Cyrillic, CJK and emoji in the playlists' folder,
# in their names and in their entries, in UTF-8 playlists with and without
# a byte order mark, .m3u8 and Windows-1252 playlists, the demo library and
# a generated one. Each page's links must lead to the paths they show, and
# its rows must equal the Linux program's rows for the same playlist.
#
#   veltrane_win32_unicode_e2e.sh BUILD_DIR
#
# Needs the Linux build in VELTRANE_LINUX_BUILD (make test-windows passes
# it) for the comparison and the generated libraries.
set -u
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
wine_exec=$here/../../scripts/wine-exec.sh
build=$(cd "$1" && pwd)
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
linux_build=${VELTRANE_LINUX_BUILD:-}
if [ ! -x "$linux_build/veltrane" ] || [ ! -x "$linux_build/make_library" ]; then
  echo "no Linux build in VELTRANE_LINUX_BUILD: nothing to compare with"
  exit 1
fi

"$wine_exec" cmd /c ver >/dev/null 2>&1 || { echo "no Wine prefix"; exit 1; }
root=$WINEPREFIX/drive_c/veltrane-unicode
W='C:\veltrane-unicode'
rm -rf "$root"
# The program in a folder outside the code page as well.
program_folder='Программы 程序 🎵'
mkdir -p "$root/$program_folder" "$root/tools"
cp "$build/Veltrane.exe" "$root/$program_folder/"
cp "$build/platform/win32/test_programs/record_open.exe" \
  "$build/platform/win32/test_programs/shell_verb.exe" "$root/tools/"
veltrane="$W\\$program_folder\\Veltrane.exe"
opened=$root/tools/opened.txt
# shellcheck source=platform/win32/e2e_common.sh
. "$here/e2e_common.sh"
# The page's handler records how the shell started it.
reg_add 'HKCR\.htm' VeltraneTestPage
reg_add 'HKCR\VeltraneTestPage\shell\open\command' \
  "\"$W\\tools\\record_open.exe\" \"%1\""

# --- The library ------------------------------------------------------------
music=$root/Музыка
lists="$music/Списки 音楽"
# Three folders of 90 characters below the music: a song path of well over
# 300 characters.
part=$(printf 'Ωmega-%.0s' $(seq 15))
deep=$music/$part/$part/$part
latin=$root/Latin
mkdir -p "$lists" "$music/Μουσική" "$music/Кино" "$music/音楽" \
  "$music/🎵 Emoji" "$latin" "$deep"
# Each song has its own size, so that a row shows which file was opened.
song "$music/Μουσική/Ελληνικά τραγούδια.mp3" 101000 'Ta paidia' 'Hatzidakis' ''
song "$music/Кино/Группа крови.mp3" 102000 'Gruppa krovi' 'Kino' ''
song "$music/音楽/坂本龍一 戦場のメリークリスマス.mp3" 103000 'Merry' 'Sakamoto' ''
song "$music/🎵 Emoji/🎸 Guitar 🎶.mp3" 104000 'Guitar' 'Emoji' ''
# The tag in the ANSI code page, as ID3v1 tags are.
song "$latin/Café Björk Ü.mp3" 105000 $'Caf\xe9' $'Bj\xf6rk' ''
# What the UTF-8 bytes of "Café" spell in Windows-1252: an ANSI reading
# of the playlist would open this one.
song "$latin/CafÃ©.mp3" 106000 'Wrong' 'Wrong' ''
song "$latin/Café.mp3" 107000 'Right' 'Right' ''
song "$deep/deep song 🎵.mp3" 108000 'Deep' 'Deep' ''

# The entries, relative to the playlists' folder, with Windows separators.
entries=(
  '..\Μουσική\Ελληνικά τραγούδια.mp3'
  '..\Кино\Группа крови.mp3'
  '..\音楽\坂本龍一 戦場のメリークリスマス.mp3'
  '..\🎵 Emoji\🎸 Guitar 🎶.mp3'
  '..\..\Latin\Café Björk Ü.mp3'
  '..\..\Latin\Café.mp3'
  "..\\$part\\$part\\$part\\deep song 🎵.mp3"
  '..\Кино\нет такого.mp3'
)
playlist() {  # PREFIX: the extended playlist of the entries, CR LF ended
  printf '%s' "$1"
  printf '#EXTM3U\r\n'
  local entry
  for entry in "${entries[@]}"; do
    printf '#EXTINF:61,%s\r\n%s\r\n' "${entry##*\\}" "$entry"
  done
}
playlist '' >"$lists/utf8.m3u"
playlist $'\xef\xbb\xbf' >"$lists/bom.m3u"
playlist '' >"$lists/list.m3u8"
playlist '' >"$lists/音楽 🎵.m3u"
# Windows-1252, but for one entry in UTF-8: each text is read as what it
# is. Only names the code page holds.
cp1252_playlist() {  # FOLDER_OF_THE_SONGS
  printf '%s\r\n' '#EXTM3U' $'#EXTINF:62,Caf\xe9' "$1"$'Caf\xe9 Bj\xf6rk \xdc.mp3' \
    '#EXTINF:63,plain' "$1"'Café.mp3'
}
cp1252_playlist '..\..\Latin\' >"$lists/cp1252.m3u"
cp1252_playlist '' >"$latin/cp1252.m3u"
# A playlist deep down, its page written there too.
printf '%s\r\n' '#EXTINF:64,deep' 'deep song 🎵.mp3' >"$deep/deep.m3u"

# --- Checks -----------------------------------------------------------------
# The song rows of a page.
rows() { grep -a '^<tr><td' "$1" | tr -d '\r'; }
# Rows as both systems show them: links and the library's root left out,
# "/" for "\".
comparable() {  # ROOT_AS_SHOWN
  sed -E 's#<a href="[^"]*">##g; s#</a>##g' | sed 's#\\#/#g' |
    sed "s#$1#ROOT#g"
}
# Every file: link of the page decodes to the path it shows.
links_match() {  # PAGE
  python3 - "$1" <<'PY' || fail "$(basename "$1"): links and paths differ"
import html, re, sys, urllib.parse
page = open(sys.argv[1], encoding="utf-8").read()
links = re.findall(r'<a href="file:///([^"]*)">([^<]*)</a>', page)
bad = [(u, s) for u, s in links
       if urllib.parse.unquote(u, errors="strict")
       != html.unescape(s).replace("\\", "/")]
for u, s in bad:
    print("  link", u, "shows", s)
sys.exit(1 if bad or not links else 0)
PY
}

# The Windows path of a file below the test's folder.
windows_path() { local below=${1#"$root"}; printf '%s' "$W${below//\//\\}"; }
# windows_page PLAYLIST_LINUX_PATH PAGE_LINUX_PATH: runs Veltrane.exe on it
# and keeps the page's rows.
windows_page() {
  local windows_path
  windows_path=$(windows_path "$1")
  rm -f "$2"
  run 0 "$veltrane" "$windows_path"
  [ -f "$2" ] || { fail "no page for $windows_path: $(cat "$root/err")"; return 1; }
  cp "$2" "$root/windows.htm"
  links_match "$2"
  rows "$2" | comparable 'C:/veltrane-unicode' >"$root/windows.rows"
}
# linux_page PLAYLIST PAGE: the same playlist through the Linux program.
linux_page() {
  rm -f "$2"
  (unset DISPLAY WAYLAND_DISPLAY
   VELTRANE_CLASSES=$root/classes.sqlite "$linux_build/veltrane" --no-open \
     "$1" 2>/dev/null) || fail "the Linux program failed on $1"
  rows "$2" | comparable "$root" >"$root/linux.rows"
}
same_rows() {  # WHAT
  diff "$root/windows.rows" "$root/linux.rows" >"$root/diff" ||
    fail "$1: rows differ from the Linux rows: $(cat "$root/diff")"
}
# compare PLAYLIST MISSING: both systems on one playlist; MISSING rows are
# expected to say "missing".
compare() {
  local page=${1%.*}.htm
  windows_page "$1" "$page" || return
  local missing
  missing=$(grep -c '>missing<' "$root/windows.rows")
  [ "$missing" -eq "$2" ] ||
    fail "$(basename "$1"): $missing rows missing, not $2: $(grep missing "$root/windows.rows")"
  linux_page "$1" "$page"
  same_rows "$(basename "$1")"
}

for list in utf8.m3u bom.m3u list.m3u8 '音楽 🎵.m3u'; do
  compare "$lists/$list" 1
  grep -q 'Right</td>' "$root/windows.rows" ||
    fail "$list: Café.mp3 was not the file opened"
done
expect_in "$root/windows.htm" '<title>Playlist summary for 音楽 🎵.m3u</title>'
expect_in "$root/windows.htm" '<h1><a href="file:///C:/veltrane-unicode/%D0%9C%D1%83%D0%B7%D1%8B%D0%BA%D0%B0/%D0%A1%D0%BF%D0%B8%D1%81%D0%BA%D0%B8%20%E9%9F%B3%E6%A5%BD/%E9%9F%B3%E6%A5%BD%20%F0%9F%8E%B5.m3u">C:\veltrane-unicode\Музыка\Списки 音楽\音楽 🎵.m3u</a></h1>'
expect_in "$root/err" 'нет такого.mp3'
wait_for_text "$opened" "3 \"$W\\Музыка\\Списки 音楽\\音楽 🎵.htm\""

# The verb, added by the program from its folder and run by the shell on a
# playlist: the command holds both paths whole.
verb='HKCR\m3ufile\shell\Generate Playlist'
reg_add 'HKCR\.m3u' m3ufile
reg_delete "$verb"
run 0 "$veltrane" /a
"$wine_exec" reg export "$verb\\command" "$W\\verb.reg" /y >/dev/null 2>&1
command=$(iconv -f UTF-16 -t UTF-8 "$root/verb.reg" | tr -d '\r' |
  sed -n 's/^@="\(.*\)"$/\1/p' | sed 's/\\"/"/g; s/\\\\/\\/g')
[ "$command" = "\"$veltrane\" \"%1\"" ] || fail "/a wrote the verb $command"
rm -f "$lists/音楽 🎵.htm"
run 0 "$root/tools/shell_verb.exe" "Generate Playlist" \
  "$W\\Музыка\\Списки 音楽\\音楽 🎵.m3u"
[ -f "$lists/音楽 🎵.htm" ] || fail "the verb wrote no page"
run 0 "$veltrane" /r

# Windows-1252: the ANSI code page on Windows. The Linux program reads the
# same bytes as file names, so it gets a file named in them; it shows a
# path of a folder in UTF-8 and an entry in Windows-1252 as Windows-1252
# throughout, so the comparison takes a playlist in an ASCII folder.
for list in "$lists/cp1252.m3u" "$latin/cp1252.m3u"; do
  windows_page "$list" "${list%.*}.htm"
  grep -q 'missing' "$root/windows.rows" && fail "$list: a row is missing"
  grep -q 'Right</td>' "$root/windows.rows" ||
    fail "$list: Café.mp3 was not the file opened"
  grep -qE 'Björk</td><td[^>]*>Café</td>' "$root/windows.rows" ||
    fail "$list: the tag was not read in the code page"
done
ln -s 'Café Björk Ü.mp3' "$latin/"$'Caf\xe9 Bj\xf6rk \xdc.mp3'
linux_page "$latin/cp1252.m3u" "$latin/cp1252.htm"
rm "$latin/"$'Caf\xe9 Bj\xf6rk \xdc.mp3'
same_rows cp1252.m3u

# A playlist and its page past MAX_PATH. The shell takes such a page by
# its 8.3 form.
pages_opened=$(wc -l <"$opened")
compare "$deep/deep.m3u" 0
for _ in $(seq 100); do
  [ "$(wc -l <"$opened")" -gt "$pages_opened" ] && break
  sleep 0.1
done
short_page=$(sed -n "$((pages_opened + 1))s/^3 \"\(.*\)\"\$/\1/p" "$opened")
[ -n "$short_page" ] &&
  [ "$("$wine_exec" winepath -u "$short_page" 2>/dev/null)" -ef "$deep/deep.htm" ] ||
  fail "the long page was not opened: ${short_page:-nothing}"

# The demo and a generated library, as the project's generator writes them.
"$linux_build/make_library" "$root/demo" --demo >/dev/null ||
  fail "make_library --demo"
compare "$root/demo/playlist.m3u" 2
"$linux_build/make_library" "$root/generated" --songs 200 --seed 15 \
  >/dev/null || fail "make_library --songs"
compare "$root/generated/playlist.m3u" 0

rm -rf "$root"
echo "veltrane_win32_unicode_e2e: $failures failed"
[ $failures -eq 0 ]
