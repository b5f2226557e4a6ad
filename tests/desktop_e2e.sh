#!/usr/bin/env bash
# The Linux desktop as a user meets it, on a virtual X server without a
# window manager: the progress window, the open and save dialogs answered
# by keystrokes, both cancels, the error box, closing the window to cancel
# a scan, the colour, font and print dialogs, and the fall-back to the
# terminal when no display can be used. Screenshots are kept in
# BUILD_DIR/test-artifacts/desktop.
#   desktop_e2e.sh BUILD_DIR X11_CLOSE_WINDOW
set -u
build=$(cd "$1" && pwd)
close_window=$2
veltrane=$build/veltrane
for tool in Xvfb xdotool xwininfo xprop import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# The whole run on a private X server of its own (scripts/with-xvfb.sh).
if [ -z "${VELTRANE_XVFB_DISPLAY:-}" ]; then
  VELTRANE_XVFB_SCREEN=1280x1024x24 exec \
    "$(dirname "$0")/../scripts/with-xvfb.sh" bash "$0" "$@"
fi

artifacts=$build/test-artifacts/desktop
rm -rf "$artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
export VELTRANE_CLASSES=$work/classes.sqlite XDG_DATA_HOME=$work/data
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# No platform theme, so the file dialogs are Qt's own, which the keystrokes
# below answer, and not the desktop's chooser.
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION \
  KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
. "$(dirname "$0")/e2e_checks.sh"

run_pid=
cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A display number with no server: the private server's plus 50.
absent_display=":$(( ${DISPLAY#:} + 50 ))"

# find_window TITLE: the id of a shown window with exactly this title,
# waiting up to 20 s.
find_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# answer TITLE KEYS...: waits for the dialog, then presses the keys in it.
answer() {
  local title=$1 id
  shift
  id=$(find_window "$title") || { fail "no window \"$title\""; return 1; }
  xdotool windowfocus --sync "$id" 2>/dev/null
  sleep 0.3  # let the dialog settle before typing
  xdotool key --delay 50 "$@"
}

# type_path TITLE PATH: types PATH into the dialog's file name and presses
# Enter.
type_path() {
  local id
  id=$(find_window "$1") || { fail "no window \"$1\""; return 1; }
  xdotool windowfocus --sync "$id" 2>/dev/null
  sleep 0.3
  xdotool type --delay 5 "$2"
  xdotool key Return
}

shot() { import -window root "$artifacts/$1.png" 2>/dev/null || fail "screenshot $1"; }

# start VELTRANE_ARGS...: the program in the background; finish waits for it
# and sets `status`.
start() {
  timeout 60 "$veltrane" "$@" >"$work/out" 2>"$work/err" </dev/null &
  run_pid=$!
}
finish() {
  wait "$run_pid"
  status=$?
  run_pid=
}

"$build/make_library" "$work/lib" --demo >/dev/null || fail "demo library"
playlist=$work/lib/playlist.m3u
mkdir -p "$work/pages"

# --- Interactive mode: the window, then the open and save dialogs ---------
start --no-open
type_ok=1
find_window "Browse for Playlist" >/dev/null || { fail "no open dialog"; type_ok=0; }
window=$(find_window "Veltrane Progress") || fail "no progress window"
if [ -n "${window:-}" ]; then
  info=$(xwininfo -id "$window")
  width=$(awk '/Width:/ {print $2}' <<<"$info")
  height=$(awk '/Height:/ {print $2}' <<<"$info")
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  # 3744 x 252 twips at 96 dots per inch (Qt's resolution for a virtual
  # screen): 249.6 x 16.8 pixels.
  { [ "$width" -ge 249 ] && [ "$width" -le 250 ]; } || fail "window width $width"
  { [ "$height" -ge 16 ] && [ "$height" -le 17 ]; } || fail "window height $height"
  # Centred on the 1280 x 1024 screen.
  [ $((2 * x + width - 1280)) -ge -2 ] && [ $((2 * x + width - 1280)) -le 2 ] ||
    fail "window not centred across: x=$x"
  [ $((2 * y + height - 1024)) -ge -2 ] && [ $((2 * y + height - 1024)) -le 2 ] ||
    fail "window not centred down: y=$y"
  hints=$(xprop -id "$window" WM_NORMAL_HINTS _MOTIF_WM_HINTS _NET_WM_ICON WM_NAME)
  grep -q "program specified minimum size: $width by $height" <<<"$hints" &&
    grep -q "program specified maximum size: $width by $height" <<<"$hints" ||
    fail "window can be resized: $hints"
  # Motif hints: no minimise (0x8) or maximise (0x10) function, no such
  # buttons (0x20, 0x40).
  motif=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$hints")
  IFS=', ' read -r _ functions decorations _ <<<"$motif"
  [ $((functions & 0x18)) -eq 0 ] && [ $((decorations & 0x60)) -eq 0 ] ||
    fail "minimise or maximise offered: $motif"
  grep -q "Icon (32 x 32)" <<<"$hints" || fail "window has no icon of its own"
  grep -q 'WM_NAME(STRING) = "Veltrane Progress"' <<<"$hints" || fail "caption"
fi
shot open-dialog
[ $type_ok -eq 1 ] && type_path "Browse for Playlist" "$playlist"
if find_window "Save Output As" >/dev/null; then
  shot save-dialog
  # A name without an ending gets the default one, "htm".
  type_path "Save Output As" "$work/pages/chosen"
else
  fail "no save dialog"
fi
finish
[ "$status" -eq 0 ] || fail "interactive run exited $status: $(cat "$work/err")"
page=$work/pages/chosen.htm
[ -f "$page" ] || fail "interactive run wrote no page"
grep -qF '<title>Playlist summary for playlist.m3u</title>' "$page" 2>/dev/null ||
  fail "interactive page is not the playlist's summary"

# --- Cancel in the open dialog: no save dialog, nothing written -----------
start --no-open
answer "Browse for Playlist" Escape
finish
[ "$status" -eq 0 ] || fail "cancelled open dialog: exit $status"
[ -s "$work/err" ] && fail "cancelled open dialog was not silent: $(cat "$work/err")"

# --- Cancel in the save dialog: nothing written, not even an empty file ---
rm -f "$work/pages/"*
start --no-open
type_path "Browse for Playlist" "$playlist"
answer "Save Output As" Escape
finish
[ "$status" -eq 0 ] || fail "cancelled save dialog: exit $status"
[ -z "$(ls -A "$work/pages")" ] || fail "cancelled save dialog wrote $(ls "$work/pages")"
ls "$work/lib/"*.htm >/dev/null 2>&1 && fail "cancelled save dialog wrote beside the playlist"

# --- Path mode with the window; closing it during the scan cancels --------
# A long run: a library's songs many times over. An xdg-open of our own
# records any page the run would open.
"$build/make_library" "$work/big" --songs 2000 >/dev/null || fail "big library"
for _ in $(seq 100); do tail -n +2 "$work/big/playlist.m3u"; done >"$work/big/long.m3u"
mkdir "$work/bin"
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
echo "old page" >"$work/big/long.htm"
PATH=$work/bin:$PATH start "$work/big/long.m3u"
if window=$(find_window "Veltrane Progress"); then
  shot scan
  if "$close_window" "$window" && kill -0 "$run_pid" 2>/dev/null; then
    if find_window "Veltrane" >/dev/null; then
      shot interrupted
      answer "Veltrane" Return
    else
      fail "no error box after the window was closed"
    fi
    finish
    [ "$status" -eq 1 ] || fail "closed window: exit $status"
    grep -qx "Run-time error 18: User interrupt" "$work/err" ||
      fail "closed window: $(cat "$work/err")"
    [ "$(cat "$work/big/long.htm")" = "old page" ] ||
      fail "closing the window changed the old page"
    [ -z "$(ls -A "$work/big" | grep -v -x -e playlist.m3u -e long.m3u -e long.htm |
      while read -r name; do [ -d "$work/big/$name" ] || echo "$name"; done)" ] ||
      fail "closing the window left a file behind: $(ls -A "$work/big")"
    [ -e "$work/opened" ] && fail "closing the window still opened $(cat "$work/opened")"
  else
    echo "note: the scan ended before the window could be closed"
    finish
  fi
else
  finish
fi

# --- An error ends the run with a box and the message on stderr -----------
start --no-open "$work/none/none.m3u"
if find_window "Veltrane" >/dev/null; then
  shot error-box
  answer "Veltrane" Return
else
  fail "no error box"
fi
finish
[ "$status" -eq 1 ] || fail "error run exited $status"
grep -q "Run-time error 53" "$work/err" || fail "error not on stderr"

# --- Colour, font and print dialogs answered by keystrokes ----------------
check_dialog() {  # WHICH TITLE KEY EXPECTED_STATUS EXPECTED_LINE
  timeout 60 "$build/veltrane_dialog_check" "$1" >"$work/check" 2>/dev/null &
  run_pid=$!
  answer "$2" "$3"
  finish
  [ "$status" -eq "$4" ] || fail "$1 dialog ($3): exit $status"
  grep -qxF "$5" "$work/check" || fail "$1 dialog ($3): no \"$5\" in $(tr '\n' ' ' <"$work/check")"
}
check_dialog color "Select Color" Return 0 "Color=255"
check_dialog color "Select Color" Escape 1 "Color=-1"
check_dialog font "Select Font" Return 0 "FontSize=12"
check_dialog font "Select Font" Escape 1 "FontName=Error"
if [ -n "$(lpstat -e 2>/dev/null)" ]; then
  check_dialog print "Print" Return 0 "Confirmed=1"
  check_dialog printsetup "Page Setup" Escape 1 "Confirmed=0"
else
  # No printer installed: the dialogs say so and fail, as on Windows.
  check_dialog print "Print" Return 1 "Confirmed=0"
  check_dialog printsetup "Page Setup" Return 1 "Confirmed=0"
fi

# --- The desktop's own file chooser, where the platform theme offers one ---
# Qt's GTK theme shows GTK's chooser; the record comes back as from Qt's.
if compgen -G "/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so" >/dev/null; then
  QT_QPA_PLATFORMTHEME=gtk3 timeout 60 "$build/veltrane_dialog_check" open \
    >"$work/check" 2>/dev/null &
  run_pid=$!
  if id=$(find_window "Check Open"); then
    xprop -id "$id" WM_WINDOW_ROLE | grep -qF GtkFileChooserDialog ||
      fail "the GTK theme did not show GTK's chooser"
    answer "Check Open" ctrl+l
    type_path "Check Open" "$playlist"
  else
    fail "no chooser with the GTK theme"
  fi
  finish
  [ "$status" -eq 0 ] || fail "GTK chooser: exit $status"
  for line in "OSRPathFile=$playlist" "OSRPath=$work/lib/" \
    "OSRFile=playlist.m3u" "OSRExtension=m3u"; do
    grep -qxF "$line" "$work/check" ||
      fail "GTK chooser: no \"$line\" in $(tr '\n' ' ' <"$work/check")"
  done
else
  echo "note: Qt's GTK theme is not installed, the chooser case is left out"
fi

# --- No usable display: the terminal stand-ins, no crash, no hang ---------
for display in "$absent_display" "" ; do
  DISPLAY=$display timeout 20 "$veltrane" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ "$status" -eq 2 ] || fail "DISPLAY='$display': exit $status"
  grep -q "Usage: veltrane" "$work/err" || fail "DISPLAY='$display': no usage hint"
done
QT_QPA_PLATFORM=offscreen timeout 20 "$veltrane" >"$work/out" 2>"$work/err" </dev/null
[ $? -eq 2 ] || fail "offscreen platform: not taken for a display"
# A playlist with no server behind DISPLAY: the window process finds no
# display, and the run writes its page with the terminal bar.
rm -f "$work/lib/playlist.htm"
DISPLAY="$absent_display" timeout 20 "$veltrane" \
  --no-open "$playlist" >"$work/out" 2>"$work/err" </dev/null
status=$?
[ "$status" -eq 0 ] || fail "playlist without a usable display: exit $status"
grep -q '</html>' "$work/lib/playlist.htm" 2>/dev/null ||
  fail "playlist without a usable display: no page"

end_checks desktop_e2e
