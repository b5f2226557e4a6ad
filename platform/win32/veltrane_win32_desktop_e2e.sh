#!/usr/bin/env bash
# Veltrane.exe on a Wine desktop, driven by keystrokes as a user would:
# the "/t" message box, the progress window, the open and save dialogs (on
# names in Greek, Cyrillic, CJK and emoji too), the error box, closing the
# progress window to cancel a run. Runs under scripts/wine-desktop.sh,
# which provides the X server (DISPLAY) and the prefix.
#
#   wine-desktop.sh BUILD_DIR veltrane_win32_desktop_e2e.sh BUILD_DIR
set -u
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
wine_exec=$here/../../scripts/wine-exec.sh
build=$(cd "$1" && pwd)
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run under wine-desktop.sh"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$wine_exec" cmd /c ver >/dev/null 2>&1 || { echo "no Wine prefix"; exit 1; }
root=$WINEPREFIX/drive_c/veltrane-desktop
W='C:\veltrane-desktop'
rm -rf "$root"
mkdir -p "$root/Veltrane" "$root/tools" "$root/Lists"
cp "$build/Veltrane.exe" "$root/Veltrane/"
cp "$build/platform/win32/test_programs/record_open.exe" "$root/tools/"
veltrane="$W\\Veltrane\\Veltrane.exe"
opened=$root/tools/opened.txt

quietly() { "$wine_exec" "$@" >/dev/null 2>&1; }
quietly reg add 'HKCR\.htm' /ve /d VeltraneTestPage /f
quietly reg add 'HKCR\VeltraneTestPage\shell\open\command' /ve \
  /d "\"$W\\tools\\record_open.exe\" \"%1\"" /f
quietly reg add 'HKCR\.m3u' /ve /d m3ufile /f
quietly reg delete 'HKCR\m3ufile\shell\Generate Playlist' /f

# start ARGS...: Veltrane.exe in the background; `$program` is its pid.
start() {
  "$wine_exec" "$veltrane" "$@" >"$root/out" 2>"$root/err" </dev/null &
  program=$!
}
# finish EXPECTED_STATUS WHAT: waits for the program; kills it after 60 s.
finish() {
  local waited=0
  while kill -0 "$program" 2>/dev/null && [ $waited -lt 300 ]; do
    sleep 0.2
    waited=$((waited + 1))
  done
  if kill -0 "$program" 2>/dev/null; then
    kill "$program"
    fail "$2: still running; windows: $(windows)"
  fi
  wait "$program"
  local status=$?
  [ $status -eq "$1" ] || fail "$2: exited $status, not $1: $(cat "$root/err")"
}
windows() {
  xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null |
    tr '\n' '|'
}
# wait_window TITLE [NOT_ID]: the id of a visible window titled TITLE.
wait_window() {
  local id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null |
      grep -vx "${2:-none}" | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$program" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# answer ID [TEXT] KEY: types TEXT (UTF-8) into the window and presses KEY.
# xdotool types a character the keyboard lacks by mapping it to a spare
# key first; Wine sees the new map only a moment later, so such text is
# typed slowly.
answer() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  if [ $# -eq 3 ]; then
    local delay=20
    LC_ALL=C grep -q '[^ -~]' <<<"$2" && delay=200
    LC_ALL=C.UTF-8 xdotool type --delay $delay "$2"
  fi
  xdotool key --window "$1" "${!#}"
}
# paste ID TEXT KEY: pastes TEXT (UTF-8) into the window from the clipboard
# and presses KEY. Wine's keyboard takes no typed character beyond U+FFFF
# (an emoji), but its clipboard does.
paste() {
  printf '%s' "$2" | xclip -selection clipboard 2>/dev/null
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --window "$1" ctrl+v "$3"
}

# --- /t: the message box, closed with the keyboard -------------------------
start /t
if box=$(wait_window Veltrane); then
  answer "$box" Return
else
  fail "/t showed no message box; windows: $(windows)"
fi
finish 0 "/t adding"
[ -s "$root/out" ] && fail "/t wrote its message to stdout: $(cat "$root/out")"
quietly reg query 'HKCR\m3ufile\shell\Generate Playlist\command' ||
  fail "/t did not add the verb"
start /t
if box=$(wait_window Veltrane); then answer "$box" space; fi
finish 0 "/t removing"
quietly reg query 'HKCR\m3ufile\shell\Generate Playlist' &&
  fail "/t did not remove the verb"

# --- No command tail: the progress window and the two dialogs ---------------
printf '%s\r\n' '#EXTM3U' '#EXTINF:185,a' 'a.mp3' '#EXTINF:60,b' 'b.mp3' \
  >"$root/Lists/rock.m3u"
truncate -s 3456789 "$root/Lists/a.mp3"
truncate -s 2048 "$root/Lists/b.mp3"
# The save dialog asks for an existing file and to confirm replacing it.
echo old >"$root/Lists/rock summary.htm"
rm -f "$opened"
start
wait_window "Veltrane Progress" >/dev/null ||
  fail "no progress window; windows: $(windows)"
if dialog=$(wait_window "Browse for Playlist"); then
  answer "$dialog" "$W\\Lists\\rock.m3u" Return
  if dialog=$(wait_window "Save Output As"); then
    answer "$dialog" "$W\\Lists\\rock summary.htm" Return
    if confirm=$(wait_window "Save Output As" "$dialog"); then
      answer "$confirm" Return
    else
      fail "no question before replacing; windows: $(windows)"
    fi
  else
    fail "no save dialog; windows: $(windows)"
  fi
else
  fail "no open dialog; windows: $(windows)"
fi
finish 0 "the dialogs"
page=$root/Lists/rock\ summary.htm
grep -qF '<title>Playlist summary for rock.m3u</title>' "$page" ||
  fail "the dialogs' page was not written: $(head -c 200 "$page")"
grep -qF '<th>2 songs</th><th></th><th>4:05</th><th>3 MB</th>' "$page" ||
  fail "the dialogs' page lacks its totals"
for _ in $(seq 50); do [ -s "$opened" ] && break; sleep 0.1; done
grep -qF "3 \"$W\\Lists\\rock summary.htm\"" "$opened" ||
  fail "the page was not opened maximised: $(cat "$opened" 2>/dev/null)"

# Cancel in the open dialog: no save dialog, nothing written, status 0.
start
if dialog=$(wait_window "Browse for Playlist"); then
  answer "$dialog" Escape
else
  fail "no open dialog to cancel"
fi
finish 0 "cancel"
wait_window "Save Output As" >/dev/null && fail "save dialog after a cancel"

# --- Names outside the code page in the dialogs -----------------------------
# The page is new: a save dialog that asked for an existing file would
# refuse it on Windows (Wine lets it pass either way).
names="$root/Μουσική 音楽"
mkdir -p "$names"
printf '%s\r\n' '#EXTINF:185,a' 'Группа крови 🎸.mp3' >"$names/Список.m3u"
truncate -s 3456789 "$names/Группа крови 🎸.mp3"
rm -f "$opened"
start
if dialog=$(wait_window "Browse for Playlist"); then
  answer "$dialog" "$W\\Μουσική 音楽\\Список.m3u" Return
  if dialog=$(wait_window "Save Output As"); then
    paste "$dialog" "$W\\Μουσική 音楽\\Σύνοψη 総括 🎵.htm" Return
  else
    fail "no save dialog for the names; windows: $(windows)"
  fi
else
  fail "no open dialog for the names"
fi
finish 0 "the dialogs with names outside the code page"
page="$names/Σύνοψη 総括 🎵.htm"
grep -qF '<title>Playlist summary for Список.m3u</title>' "$page" ||
  fail "no page under the typed name: $(ls "$names")"
grep -qF '<th>1 song</th><th></th><th>3:05</th><th>3 MB</th>' "$page" ||
  fail "the song of the typed playlist was not found: $(grep -a '<tr><td' "$page")"
for _ in $(seq 50); do [ -s "$opened" ] && break; sleep 0.1; done
grep -qF "3 \"$W\\Μουσική 音楽\\Σύνοψη 総括 🎵.htm\"" "$opened" ||
  fail "the typed page was not opened: $(cat "$opened" 2>/dev/null)"

# --- An error ends the run in an error box ----------------------------------
start "$W\\Lists\\none.m3u"
if box=$(wait_window Veltrane); then
  answer "$box" Return
else
  fail "no error box; windows: $(windows)"
fi
finish 1 "error box"
grep -qF "Run-time error 53: File not found" "$root/err" ||
  fail "the error is not on stderr: $(cat "$root/err")"

# --- Closing the progress window cancels the run ----------------------------
# A long run: the two songs many times over. The window is closed as a
# window manager's close button does (WM_DELETE_WINDOW), with the Linux
# build's sender when there is one, else with Alt+F4.
{
  printf '#EXTM3U\r\n'
  for _ in $(seq 20000); do
    printf '#EXTINF:185,a\r\na.mp3\r\n#EXTINF:60,b\r\nb.mp3\r\n'
  done
} >"$root/Lists/long.m3u"
echo "old page" >"$root/Lists/long.htm"
close_window=${VELTRANE_LINUX_BUILD:-}/tests/x11_close_window
rm -f "$opened"
start "$W\\Lists\\long.m3u"
if window=$(wait_window "Veltrane Progress"); then
  if [ -x "$close_window" ]; then
    "$close_window" "$window"
  else
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key alt+F4
  fi
  if box=$(wait_window Veltrane); then
    answer "$box" Return
  else
    fail "no error box after closing the progress window; windows: $(windows)"
  fi
  finish 1 "closed progress window"
  grep -qF "Run-time error 18: User interrupt" "$root/err" ||
    fail "closed progress window: $(cat "$root/err")"
  [ "$(cat "$root/Lists/long.htm")" = "old page" ] ||
    fail "closing the progress window changed the old page"
  ls -A "$root/Lists" | grep -q '^~veltrane-' &&
    fail "closing the progress window left $(ls -A "$root/Lists")"
  sleep 1
  [ -s "$opened" ] && fail "closing the progress window still opened $(cat "$opened")"
else
  fail "no progress window for the long run; windows: $(windows)"
  finish 0 "long run"
fi

rm -rf "$root"
echo "veltrane_win32_desktop_e2e: $failures failed"
[ $failures -eq 0 ]
