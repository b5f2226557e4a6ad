#!/usr/bin/env bash
# The right-click switches as a user runs them: `veltrane /a`, `/r`, `/t`
# against a store and a desktop data folder of their own, without a display,
# so that messages arrive on stdout and errors on stderr.
#
#   tests/switches_e2e.sh path/to/veltrane
#
# Exit status 0 when every check passed, 1 when one failed, 77 when a tool
# that the checks need is missing.
set -u

program=$(readlink -f "${1:?usage: $0 path/to/veltrane}")
for tool in sqlite3 desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
root_copy=""
cleanup() {
  rm -rf "$work"
  [ -n "$root_copy" ] && rm -f "$root_copy"
}
trap cleanup EXIT

unset DISPLAY WAYLAND_DISPLAY
export HOME="$work/home"
mkdir -p "$HOME"

. "$(dirname "$0")/e2e_checks.sh"

# use_store NAME: a store and desktop data folder of their own.
use_store() {
  export VELTRANE_CLASSES="$work/$1/classes.sqlite"
  export XDG_DATA_HOME="$work/$1/data"
  entry="$XDG_DATA_HOME/applications/veltrane-generate-playlist.desktop"
}

# run PROGRAM ARGS...: sets status, out and err.
run() {
  "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

expect_status() {  # expected, what
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, expected $1 (stderr: $err)"
}
expect_silent() {  # what
  [ -z "$out" ] || fail "$1: unexpected stdout: $out"
  [ -z "$err" ] || fail "$1: unexpected stderr: $err"
}

# The verb's command text, empty when the verb has no command.
verb_command() {
  sqlite3 "$VELTRANE_CLASSES" "
    SELECT CAST(command.value AS TEXT)
    FROM keys AS type
    JOIN keys AS shell ON shell.parent = type.id AND shell.name = 'shell'
    JOIN keys AS verb ON verb.parent = shell.id
                     AND verb.name = 'Generate Playlist'
    JOIN keys AS command ON command.parent = verb.id
                        AND command.name = 'command'
    WHERE type.parent = 0 AND type.name = 'audio/x-mpegurl'"
}
verb_keys() {
  sqlite3 "$VELTRANE_CLASSES" \
    "SELECT count(*) FROM keys WHERE name IN ('Generate Playlist', 'command')"
}
m3u_file_type() {
  sqlite3 "$VELTRANE_CLASSES" \
    "SELECT CAST(value AS TEXT) FROM keys WHERE parent = 0 AND name = '.m3u'"
}

# expect_verb PROGRAM_PATH what: the verb runs PROGRAM_PATH, in the store and
# in a valid desktop entry that the MIME cache lists.
expect_verb() {
  local command
  command=$(verb_command)
  [ "$command" = "\"$1\" \"%1\"" ] || fail "$2: command text is '$command'"
  if [ ! -f "$entry" ]; then
    fail "$2: no desktop entry"
    return
  fi
  desktop-file-validate "$entry" || fail "$2: desktop entry is not valid"
  grep -qxF "Exec=\"$1\" %f" "$entry" ||
    fail "$2: Exec line is $(grep '^Exec=' "$entry")"
  local types="audio/x-mpegurl;audio/mpegurl;application/vnd.apple.mpegurl;"
  types+="audio/x-scpls;application/xspf+xml;"
  grep -qxF "MimeType=$types" "$entry" ||
    fail "$2: MimeType line is $(grep '^MimeType=' "$entry")"
  if command -v update-desktop-database >/dev/null; then
    grep -q '^audio/x-mpegurl=.*veltrane-generate-playlist.desktop' \
      "$XDG_DATA_HOME/applications/mimeinfo.cache" ||
      fail "$2: the MIME cache does not list the entry"
  fi
}
expect_no_verb() {
  [ "$(verb_keys)" = 0 ] || fail "$1: verb keys left in the store"
  [ ! -e "$entry" ] || fail "$1: desktop entry left behind"
  [ "$(m3u_file_type)" = "audio/x-mpegurl" ] || fail "$1: .m3u lost its type"
}

# --- /a, /r, /t on a new store ----------------------------------------------
use_store basic
run "$program" /a
expect_status 0 "/a"
expect_silent "/a"
[ -f "$VELTRANE_CLASSES" ] || fail "/a made no store at $VELTRANE_CLASSES"
expect_verb "$program" "/a"

run "$program" /a
expect_status 0 "/a again"
expect_silent "/a again"
expect_verb "$program" "/a again"

run "$program" /t
expect_status 0 "/t on the verb"
grep -qF "M3U context item has been removed." "$work/out" ||
  fail "/t on the verb said: $out"
expect_no_verb "/t on the verb"

run "$program" /t
expect_status 0 "/t without the verb"
# The two lines of the message are joined by CR LF.
tr -d '\r' <"$work/out" | grep -qF "M3U context item has been added." &&
  tr -d '\r' <"$work/out" | grep -qF \
    "Right-click any M3U file and select Generate Playlist to run Veltrane." ||
  fail "/t without the verb said: $out"
expect_verb "$program" "/t without the verb"

run "$program" /r
expect_status 0 "/r"
expect_silent "/r"
expect_no_verb "/r"

run "$program" /r
expect_status 1 "/r without the verb"
[ -z "$out" ] || fail "/r without the verb: stdout $out"
grep -qF "Run-time error 255: Key Doesn't Exist" "$work/err" ||
  fail "/r without the verb: stderr $err"
expect_no_verb "/r without the verb"

# --- Not switches: one line naming the playlists read, no store touched -------
use_store not-switches
for tail in /A /R /T; do
  run "$program" "$tail"
  expect_status 2 "$tail"
  [ -z "$out" ] || fail "$tail: unexpected stdout: $out"
  [ "$err" = "veltrane: warning: $tail is no playlist: Veltrane reads playlists whose names end in .m3u, .m3u8, .pls or .xspf" ] ||
    fail "$tail: stderr $err"
done
[ ! -e "$VELTRANE_CLASSES" ] || fail "/A, /R or /T made a store"
[ ! -e "$XDG_DATA_HOME/applications" ] || fail "/A, /R or /T made desktop files"

# --- The default places under $HOME -------------------------------------------
(
  unset VELTRANE_CLASSES XDG_DATA_HOME
  "$program" /a >/dev/null 2>&1
)
[ -f "$HOME/.local/share/veltrane/classes.sqlite" ] ||
  fail "no store in ~/.local/share/veltrane"
[ -f "$HOME/.local/share/applications/veltrane-generate-playlist.desktop" ] ||
  fail "no desktop entry in ~/.local/share/applications"

# --- A program folder with blanks, and its entry run as a file manager does ---
use_store blanks
spaced="$work/My Programs/bin dir"
mkdir -p "$spaced"
cp "$program" "$spaced/veltrane"
run "$spaced/veltrane" /a
expect_status 0 "/a from a folder with blanks"
expect_verb "$spaced/veltrane" "/a from a folder with blanks"

if command -v gio >/dev/null && [ -f "$entry" ]; then
  # The page opener is replaced by one that notes the page and returns.
  mkdir -p "$work/fake-bin" "$work/My Music"
  printf '#!/bin/sh\necho "$@" >> "%s"\n' "$work/opened" >"$work/fake-bin/xdg-open"
  chmod +x "$work/fake-bin/xdg-open"
  printf '#EXTM3U\n#EXTINF:61,Artist - Song\nsong one.mp3\n' \
    >"$work/My Music/my list.m3u"
  head -c 1000 /dev/zero >"$work/My Music/song one.mp3"
  PATH="$work/fake-bin:$PATH" gio launch "$entry" "$work/My Music/my list.m3u" \
    >/dev/null 2>&1 || fail "gio launch of the entry failed"
  # gio does not wait for the program; allow it a generous while.
  for _ in $(seq 1 300); do
    [ -s "$work/opened" ] && break
    sleep 0.1
  done
  [ -s "$work/My Music/my list.htm" ] ||
    fail "running the entry's Exec line wrote no page"
fi

# --- The root folder ----------------------------------------------------------
if [ -w / ]; then
  use_store root
  root_copy="/veltrane-e2e-$$"
  cp "$program" "$root_copy"
  run "$root_copy" /a
  expect_status 0 "/a from the root folder"
  expect_verb "$root_copy" "/a from the root folder"
else
  echo "note: / is not writable, the root folder case is left out"
fi

# --- A damaged store is an error and stays as it was --------------------------
use_store damaged
mkdir -p "$(dirname "$VELTRANE_CLASSES")"
head -c 4096 /dev/urandom >"$VELTRANE_CLASSES"
before=$(md5sum <"$VELTRANE_CLASSES")
run "$program" /t
expect_status 1 "/t on a damaged store"
grep -qF "$VELTRANE_CLASSES" "$work/err" ||
  fail "/t on a damaged store: the error does not name the file: $err"
grep -q "^Run-time error [0-9]*: " "$work/err" ||
  fail "/t on a damaged store: stderr $err"
[ "$(md5sum <"$VELTRANE_CLASSES")" = "$before" ] || fail "damaged store changed"

# --- Twenty runs each of /t, /a and /r at once -------------------------------
# Each run's test and change are one transaction: none fails, whatever the
# others do meanwhile.
# concurrent SWITCH...: runs the program once per argument, all at once.
# /a and /t never fail; /r only when another run removed the verb first.
concurrent() {
  local pids=() i code
  rm -f "$work"/c*.out "$work"/c*.err
  for i in $(seq 1 $#); do
    "$program" "${!i}" >"$work/c$i.out" 2>"$work/c$i.err" &
    pids+=($!)
  done
  for i in $(seq 1 $#); do
    wait "${pids[$((i - 1))]}"
    code=$?
    [ $code -eq 0 ] && continue
    [ "${!i}" = /r ] && [ $code -eq 1 ] &&
      grep -qx "Run-time error 255: Key Doesn't Exist" "$work/c$i.err" &&
      continue
    fail "concurrent ${!i} #$i: exit $code: $(cat "$work/c$i.err")"
  done
  [ "$(sqlite3 "$VELTRANE_CLASSES" 'PRAGMA integrity_check')" = ok ] ||
    fail "concurrent runs: store damaged"
}
use_store concurrent
"$program" /a >/dev/null 2>&1
switches=()
for _ in $(seq 1 20); do switches+=(/t /a /r); done
concurrent "${switches[@]}"
if [ -n "$(verb_command)" ]; then
  [ "$(verb_keys)" = 2 ] || fail "concurrent switches: $(verb_keys) verb keys"
  expect_verb "$program" "concurrent switches, verb present"
else
  expect_no_verb "concurrent switches, verb absent"
fi
# Twenty toggles at once leave the verb as it was, and each says what it
# did: ten added it, ten removed it.
"$program" /a >/dev/null 2>&1
switches=()
for _ in $(seq 1 20); do switches+=(/t); done
concurrent "${switches[@]}"
expect_verb "$program" "twenty concurrent /t from a present verb"
added=$(cat "$work"/c*.out | tr -d '\r' | grep -c "has been added")
[ "$added" = 10 ] || fail "twenty concurrent /t: $added said added"

end_checks switches_e2e
