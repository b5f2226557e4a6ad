#!/usr/bin/env bash
# The Generate Playlist entry on a Linux desktop, as a user meets it: a
# stand-in player is the system's handler of playlists (a desktop entry in a
# private $XDG_DATA_DIRS), the user's folders are temporary, and
#   - the default that xdg-mime and gio report is the same before /a, after
#     /a and after /r;
#   - the user's mimeapps.list and uca.xml keep their own content byte for
#     byte, and /r leaves the home folder as it was;
#   - each file manager's action is checked for its format and run the way
#     that file manager runs it, on a path with blanks, quotes and
#     non-ASCII letters, and writes the page;
#   - a run notices an entry whose program is gone.
#
#   tests/desktop_integration_e2e.sh path/to/veltrane path/to/file_manager_launch
#
# Exit status 0 when every check passed, 1 when one failed, 77 when a tool
# that the checks need is missing.
set -u

built=$(readlink -f "${1:?usage: $0 veltrane file_manager_launch}")
launch=$(readlink -f "${2:?usage: $0 veltrane file_manager_launch}")
for tool in xdg-mime gio desktop-file-validate update-desktop-database xmllint; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program sits where each file manager's quoting has work to do.
program="$work/my progs/it's \$HOME \`x\` ü/veltrane"
mkdir -p "${program%/veltrane}"
cp "$built" "$program"

# Nothing of the machine's own desktop takes part.
unset DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_MENU_PREFIX \
  KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID MATE_DESKTOP_SESSION_ID \
  DESKTOP_SESSION VELTRANE_CLASSES
export LC_ALL=C.UTF-8
export HOME="$work/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_DIRS="$work/system" XDG_CONFIG_DIRS="$work/system-config"
mkdir -p "$HOME" "$XDG_CONFIG_DIRS" "$XDG_DATA_DIRS/applications"
# The MIME database, for the tools that resolve aliases and parents.
[ -d /usr/share/mime ] && ln -s /usr/share/mime "$XDG_DATA_DIRS/mime"

. "$(dirname "$0")/e2e_checks.sh"

# --- The stand-in player, the system's handler of playlists -------------------
player_types="audio/x-mpegurl;audio/x-scpls;application/xspf+xml;"
printf '#!/bin/sh\nexit 0\n' >"$work/system/player"
chmod +x "$work/system/player"
cat >"$XDG_DATA_DIRS/applications/standin-player.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Stand-in Player
Exec=$work/system/player %U
MimeType=$player_types
EOF
update-desktop-database "$XDG_DATA_DIRS/applications"

# The page opener is replaced by one that notes the page and returns.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened"
EOF
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

defaults() {  # one line per type: what xdg-mime and gio answer
  local type
  for type in audio/x-mpegurl audio/x-scpls application/xspf+xml; do
    printf '%s xdg-mime=%s gio=%s\n' "$type" \
      "$(xdg-mime query default "$type")" \
      "$(gio mime "$type" | sed -n '1s/.*: //p')"
  done
}
# Every file and folder below the home folder, but the ones the program
# keeps for itself (its store and the MIME cache of the entry's folder).
home_listing() {
  (cd "$HOME" && find . | grep -v -x -e '\./\.local' -e '\./\.local/share' \
    -e '\./\.local/share/veltrane.*' -e '\./\.local/share/applications.*' \
    -e '\./\.cache.*' | sort)
}

# --- The user's own files -------------------------------------------------------
mkdir -p "$XDG_CONFIG_HOME/Thunar"
# Comments, other groups and keys, CR LF lines and no line break at the end.
printf '%s\r\n' '# My choices' '' '[Added Associations]' \
  'text/plain=editor.desktop;' >"$XDG_CONFIG_HOME/mimeapps.list"
printf '%s\n' '[Default Applications]' '# the editor for text' \
  'text/plain=editor.desktop' '' '[Removed Associations]' >>"$XDG_CONFIG_HOME/mimeapps.list"
printf 'image/png=viewer.desktop' >>"$XDG_CONFIG_HOME/mimeapps.list"
cat >"$XDG_CONFIG_HOME/Thunar/uca.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<icon>utilities-terminal</icon>
	<name>Open Terminal Here</name>
	<unique-id>1633526543354311-1</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator</command>
	<description>Mine &amp; only mine</description>
	<patterns>*</patterns>
	<directories/>
</action>
</actions>
EOF
cp "$XDG_CONFIG_HOME/mimeapps.list" "$work/mimeapps.list.before"
cp "$XDG_CONFIG_HOME/Thunar/uca.xml" "$work/uca.xml.before"

before_defaults=$(defaults)
echo "$before_defaults" | grep -q 'audio/x-mpegurl xdg-mime=standin-player.desktop gio=standin-player.desktop' ||
  fail "the stand-in player is not the default to begin with: $before_defaults"
before_home=$(home_listing)

# --- /a ---------------------------------------------------------------------------
"$program" /a || fail "/a: exit status $?"
after_defaults=$(defaults)
[ "$after_defaults" = "$before_defaults" ] ||
  fail "/a changed the default application: $after_defaults"
# The user's file only gained lines, each the player pinned for a type.
added=$(diff "$work/mimeapps.list.before" "$XDG_CONFIG_HOME/mimeapps.list" |
  grep '^[<>]')
echo "$added" | grep -v -q -e '^> [a-z+./-]*=standin-player.desktop.\?$' &&
  fail "/a changed the user's mimeapps.list beyond its pins: $added"

data="$XDG_DATA_HOME" config="$XDG_CONFIG_HOME"
entry="$data/applications/veltrane-generate-playlist.desktop"
dolphin="$data/kio/servicemenus/veltrane-generate-playlist.desktop"
nemo="$data/nemo/actions/veltrane-generate-playlist.nemo_action"
nautilus="$data/nautilus/scripts/Generate Playlist"
caja="$config/caja/scripts/Generate Playlist"
uca="$config/Thunar/uca.xml"

# --- The files' formats -------------------------------------------------------
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
for file in "$dolphin" "$nautilus" "$caja"; do
  [ -x "$file" ] || fail "$file is not executable"
done
# The validator knows no service menus; as an application, the actions
# and their Exec quoting are checked.
sed -e 's/^Type=Service$/Type=Application/' -e '/^ServiceTypes=/d' \
  -e 's/^\(Actions=.*\)$/\1\nExec=true/' "$dolphin" >"$work/service-menu.desktop"
desktop-file-validate "$work/service-menu.desktop" ||
  fail "the service menu's actions are not valid"
for script in "$nautilus" "$caja"; do
  sh -n "$script" || fail "$script is no valid shell script"
done
xmllint --noout "$uca" || fail "uca.xml is not well formed"
[ "$(xmllint --xpath 'count(/actions/action)' "$uca")" = 2 ] ||
  fail "uca.xml does not hold the user's action and Veltrane's"
[ "$(xmllint --xpath 'string(/actions/action[1]/description)' "$uca")" = \
  "Mine & only mine" ] || fail "the user's Thunar action changed"

# --- Each action run as its file manager runs it -------------------------------
folder="$work/Mü sic's \"best\" \$HOME \`x\`"
mkdir -p "$folder"
playlist="$folder/list ü 'q' \"d\" ; & (1).m3u"
page="${playlist%.m3u}.htm"
printf '#EXTM3U\n#EXTINF:61,Artist - Song\nsong one.mp3\n' >"$playlist"
head -c 1000 /dev/zero >"$folder/song one.mp3"

expect_page() {  # what
  [ -s "$page" ] || fail "$1 wrote no page for the playlist"
  # The program does not wait for the opener; allow it a generous while.
  for _ in $(seq 1 200); do
    grep -qxF "$page" "$work/opened" 2>/dev/null && break
    sleep 0.05
  done
  grep -qxF "$page" "$work/opened" 2>/dev/null || fail "$1 opened no page"
  rm -f "$page" "$work/opened"
}

"$launch" desktop-action "$dolphin" generatePlaylist "$playlist" ||
  fail "Dolphin's action: exit status $?"
expect_page "Dolphin's action"

"$launch" nemo "$nemo" "$playlist" || fail "Nemo's action: exit status $?"
expect_page "Nemo's action"

command=$(xmllint --xpath \
  'string(/actions/action[unique-id="veltrane-generate-playlist"]/command)' "$uca")
"$launch" thunar "$command" "$playlist" || fail "Thunar's action: exit status $?"
expect_page "Thunar's action"

run_script() {  # script variable [arguments...]: in the playlist's folder
  local script=$1 variable=$2
  shift 2
  (cd "$folder" && env "$variable=$playlist
" "$script" "$@")
}
for case in "$nautilus NAUTILUS_SCRIPT_SELECTED_FILE_PATHS" \
  "$caja CAJA_SCRIPT_SELECTED_FILE_PATHS"; do
  script=${case% *} variable=${case##* }
  run_script "$script" "$variable" "$(basename "$playlist")" ||
    fail "$script with the file's name: exit status $?"
  expect_page "$script with the file's name"
  run_script "$script" "$variable" || fail "$script with the variable: exit $?"
  expect_page "$script with the variable"
  # Other files are left alone.
  (cd "$folder" && "$script" "song one.mp3") || fail "$script on a song: $?"
  [ ! -e "$work/opened" ] || fail "$script ran the program for a song"
done

# --- A run notices an entry whose program is gone ---------------------------
notice_home="$work/notice"
mkdir -p "$notice_home/bin dir"
cp "$program" "$notice_home/bin dir/veltrane"
(
  export XDG_DATA_HOME="$notice_home/data" XDG_CONFIG_HOME="$notice_home/config"
  "$notice_home/bin dir/veltrane" /a
  rm "$notice_home/bin dir/veltrane"
  "$program" --no-open "$playlist" 2>"$work/notice.err"
  grep -qF "$notice_home/bin dir/veltrane, which no longer exists" "$work/notice.err" &&
    grep -qF 'veltrane /r' "$work/notice.err" ||
    fail "no notice of the missing program: $(cat "$work/notice.err")"
  "$program" /r
  "$program" --no-open "$playlist" 2>"$work/notice.err"
  [ ! -s "$work/notice.err" ] || fail "a notice after /r: $(cat "$work/notice.err")"
)
rm -f "$page"

# --- /r ---------------------------------------------------------------------------
"$program" /r || fail "/r: exit status $?"
[ "$(defaults)" = "$before_defaults" ] ||
  fail "/r changed the default application: $(defaults)"
cmp "$work/mimeapps.list.before" "$XDG_CONFIG_HOME/mimeapps.list" ||
  fail "/r did not give back the user's mimeapps.list byte for byte"
cmp "$work/uca.xml.before" "$uca" ||
  fail "/r did not give back the user's uca.xml byte for byte"
[ "$(home_listing)" = "$before_home" ] ||
  fail "/r left the home folder changed: $(diff <(echo "$before_home") <(home_listing))"

# --- A user without files of their own: /r takes all of it away -------------
rm -rf "$HOME" && mkdir -p "$HOME"
"$program" /a || fail "/a in an empty home: exit status $?"
[ -f "$XDG_CONFIG_HOME/mimeapps.list" ] || fail "/a pinned nothing in an empty home"
[ "$(defaults)" = "$before_defaults" ] ||
  fail "/a in an empty home changed the default application: $(defaults)"
"$program" /r || fail "/r in an empty home: exit status $?"
[ "$(home_listing)" = . ] || fail "/r left files in an empty home: $(home_listing)"

end_checks desktop_integration_e2e
