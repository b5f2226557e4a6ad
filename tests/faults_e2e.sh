#!/usr/bin/env bash
# The Linux program under the faults a long run meets: signals, too few
# descriptors, failing opens, reads and writes, a full disk, and pages with
# permissions, links and names of their own. Whatever happens, an old page
# is left as it was and nothing is left beside it.
#   faults_e2e.sh BUILD_DIR
# Parts that need strace, unshare or a pseudo-terminal say so and are
# skipped where the tool or the permission is missing.
set -u
build=$(cd "$1" && pwd)
veltrane=$build/veltrane
. "$(dirname "$0")/e2e_checks.sh"
headless_work_folder
note() { echo "note: $*"; }

"$build/make_library" "$work/lib" --songs 2000 >/dev/null || fail "library"
lib=$work/lib
list=$lib/playlist.m3u
page=$lib/playlist.htm
# A long run: the library's songs fifty times over, 100,000 rows.
long=$lib/long.m3u
for _ in $(seq 50); do tail -n +2 "$list"; done >"$long"
long_page=$lib/long.htm

# The page of an undisturbed run, without its time stamp.
"$veltrane" --no-open "$list" 2>/dev/null || fail "undisturbed run"
grep -v "Playlist created at" "$page" >"$work/good.htm"

# same_page: the page is the undisturbed run's.
same_page() { grep -v "Playlist created at" "$page" | cmp -s - "$work/good.htm"; }

# clean_folder WHAT: nothing but the library, the playlists and their pages
# in the playlist's folder.
clean_folder() {
  local extra
  extra=$(ls -A "$lib" | grep -v -x -e playlist.m3u -e playlist.htm \
    -e long.m3u -e long.htm | while read -r name; do
      [ -d "$lib/$name" ] || echo "$name"
    done)
  [ -z "$extra" ] || fail "$1: left behind: $extra"
}

# old_page: an old page in place of the page, to be found unchanged.
old_page() { echo "old page" >"$1"; }
kept_page() {  # PAGE WHAT
  [ "$(cat "$1")" = "old page" ] || fail "$2: the old page changed"
}

# holds_page PID: true when the run holds its page open, unnamed or not.
holds_page() {
  local fd target
  for fd in /proc/"$1"/fd/*; do
    target=$(readlink "$fd" 2>/dev/null) || continue
    case $target in
      "$lib"/*/*) ;;  # a song
      "$lib"/long.m3u) ;;
      "$lib"/*) return 0 ;;
    esac
  done
  return 1
}

# wait_for_page PID: waits until the run holds its page open; false when
# the run ended first.
wait_for_page() {
  for _ in $(seq 500); do
    holds_page "$1" && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}

# stopped PID: waits until the process is stopped (T); false when it ended.
stopped() {
  local state
  for _ in $(seq 200); do
    read -r _ _ state _ <"/proc/$1/stat" 2>/dev/null || return 1
    case $state in
      T) return 0 ;;
      Z) return 1 ;;
    esac
    sleep 0.005
  done
  return 1
}

# stop_when PID TEST...: lets the run go on in steps of a hundredth of a
# second, stopped between them, until TEST holds, and leaves it stopped
# there; false when the run ended first. However quick the run, it cannot
# end while it is looked at. The processes in $stopped_with stop themselves
# when the run stops (script(1) does): each step waits for them too, and
# resumes them with the run.
stopped_with=
resume() { kill -s CONT "$@" $stopped_with 2>/dev/null; }
stop_when() {
  local pid=$1 other
  shift
  for _ in $(seq 1000); do
    kill -s STOP "$pid" 2>/dev/null && stopped "$pid" || return 1
    for other in $stopped_with; do stopped "$other"; done
    "$@" && return 0
    resume "$pid"
    sleep 0.01
  done
  resume "$pid"
  return 1
}

# --- Signals mid-run: nothing left, the old page kept, status 128 + N ------
signal_number() { kill -l "$1"; }
for signal in INT TERM HUP PIPE KILL; do
  old_page "$long_page"
  # Job control, so that the run does not start with SIGINT ignored; then
  # none, so that waiting for the run ends with its end, not a stop.
  set -m
  "$veltrane" --no-open "$long" 2>"$work/err" &
  pid=$!
  set +m
  if ! stop_when $pid holds_page $pid; then
    note "SIG$signal: the run ended before it could be interrupted"
    wait $pid 2>/dev/null
    continue
  fi
  # Still stopped when the signal comes, so that it cannot end first.
  kill -s "$signal" $pid
  resume $pid
  wait $pid 2>/dev/null
  status=$?
  [ $status -eq $((128 + $(signal_number "$signal"))) ] ||
    fail "SIG$signal: exit $status"
  kept_page "$long_page" "SIG$signal"
  clean_folder "SIG$signal"
done

# The terminal's bar: its line is ended, so the shell's prompt starts on a
# line of its own.
if command -v script >/dev/null; then
  old_page "$long_page"
  # Job control for the start only, as above.
  set -m
  script -qfec "exec '$veltrane' --no-open '$long'" /dev/null \
    >"$work/tty" 2>&1 </dev/null &
  script_pid=$!
  set +m
  pid=
  for _ in $(seq 200); do
    pid=$(pgrep -P $script_pid) && break
    sleep 0.01
  done
  # shows_bar PID: the run holds its page and its bar is on the terminal.
  shows_bar() { holds_page "$1" && grep -q "Veltrane \[" "$work/tty"; }
  stopped_with=$script_pid
  if [ -n "$pid" ] && stop_when "$pid" shows_bar "$pid"; then
    kill -INT "$pid"
    resume "$pid"
    wait $script_pid 2>/dev/null
    [ "$(tail -c 2 "$work/tty" | od -An -c | tr -d ' ')" = '\r\n' ] ||
      fail "SIGINT left the bar's line open: $(tail -c 20 "$work/tty" | od -c)"
    kept_page "$long_page" "SIGINT on a terminal"
    clean_folder "SIGINT on a terminal"
  else
    note "the run on a terminal ended before it could be interrupted"
    wait $script_pid 2>/dev/null
  fi
  stopped_with=
else
  note "script is missing: the bar's line end is not checked"
fi

# --- Too few descriptors: every row still right, or a clear error ----------
# with_descriptors N COMMAND...: COMMAND with the standard streams only and
# a limit of N descriptors.
with_descriptors() {
  local limit=$1 fd
  shift
  (
    for fd in /proc/$BASHPID/fd/*; do
      fd=${fd##*/}
      [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null
    done
    ulimit -n "$limit" && exec "$@"
  )
}
# Six: the standard streams, the playlist, the page and one song at a time.
for limit in 12 6; do
  rm -f "$page"
  with_descriptors $limit "$veltrane" --no-open "$list" 2>"$work/err"
  status=$?
  [ $status -eq 0 ] || fail "ulimit -n $limit: exit $status: $(cat "$work/err")"
  [ -s "$work/err" ] && fail "ulimit -n $limit: warned: $(head -3 "$work/err")"
  same_page || fail "ulimit -n $limit: the page differs from an undisturbed run's"
done
# Five: no song can be opened at all.
old_page "$page"
with_descriptors 5 "$veltrane" --no-open "$list" 2>"$work/err"
status=$?
[ $status -eq 1 ] || fail "ulimit -n 5: exit $status"
grep -q "^Run-time error 67: Too many files: cannot read the song " "$work/err" ||
  fail "ulimit -n 5: $(head -3 "$work/err")"
kept_page "$page" "ulimit -n 5"
clean_folder "ulimit -n 5"

# --- Existing pages: permissions kept, read-only refused, links followed ---
rm -f "$page"
"$veltrane" --no-open "$list" 2>/dev/null
chmod 600 "$page"
"$veltrane" --no-open "$list" 2>/dev/null || fail "0600 page: not replaced"
[ "$(stat -c %a "$page")" = 600 ] || fail "0600 page became $(stat -c %a "$page")"
old_page "$page"
chmod 444 "$page"
"$veltrane" --no-open "$list" 2>"$work/err"
status=$?
[ $status -eq 1 ] || fail "read-only page: exit $status"
grep -qx "Run-time error 70: Permission denied: cannot write the summary $page" \
  "$work/err" || fail "read-only page: $(cat "$work/err")"
kept_page "$page" "read-only page"
chmod 644 "$page"
mkdir "$work/site"
mv "$page" "$work/site/rock.htm"
ln -s "$work/site/rock.htm" "$page"
ln "$work/site/rock.htm" "$work/site/published.htm"
"$veltrane" --no-open "$list" 2>/dev/null || fail "linked page: not written"
[ -L "$page" ] || fail "the link to the page was replaced"
same_page || fail "the link's page is not the new page"
cmp -s "$work/site/rock.htm" "$work/site/published.htm" ||
  fail "the page's second hard link kept the old text"
[ "$(ls -A "$work/site" | wc -l)" -eq 2 ] || fail "left in the link's folder: $(ls -A "$work/site")"
rm "$page"
clean_folder "linked page"

# --- Printed lines carry no control characters -----------------------------
evil=$work/$'\e[31mred\a'
mkdir "$evil"
"$veltrane" --no-open "$evil/none.m3u" 2>"$work/err"
grep -q "^Run-time error 53: File not found" "$work/err" || fail "no error line: $(cat "$work/err")"
LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$work/err" &&
  fail "the error line carries control characters: $(od -c "$work/err" | head)"
"$veltrane" --no-open $'--\e[2J' 2>"$work/err"
LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$work/err" &&
  fail "the option's error carries control characters"

# --- Leading slashes never make a URL's host --------------------------------
mkdir -p "$work/x"
cp "$lib/Silent Foxes/Fading Fire/01 Velvet Rain.mp3" "$work/x/one.mp3"
printf '#EXTM3U\n#EXTINF:1,a\none.mp3\n#EXTINF:1,b\n//evil.example/a.mp3\n' \
  >"$work/x/one.m3u"
"$veltrane" --no-open "/$work/x/one.m3u" 2>/dev/null
grep -qF "href=\"file://$work/x/one.m3u\"" "$work/x/one.htm" ||
  fail "//: the playlist's link has a host: $(grep -o 'href="[^"]*"' "$work/x/one.htm" | head -1)"
grep -qF "href=\"file://$work/x/one.mp3\"" "$work/x/one.htm" ||
  fail "//: the song's link has a host"
grep -qF 'href="file:///evil.example/a.mp3"' "$work/x/one.htm" ||
  fail "//evil.example became a host: $(grep -o 'href="[^"]*evil[^"]*"' "$work/x/one.htm")"

# --- Injected faults -------------------------------------------------------
if ! command -v strace >/dev/null || ! strace -o /dev/null true 2>/dev/null; then
  note "strace is missing or may not trace: the injected faults are skipped"
else
  song_line=21
  song=$lib/$(sed -n ${song_line}p "$list")
  # inject PATH SYSCALL:ERROR[:when=N]: the run under strace, the fault
  # injected into SYSCALL on PATH ("" for any path). strace reaches system
  # calls only, not io_uring's requests: the songs are read ahead on the
  # threads.
  inject() {
    local path=$1 fault=$2
    local paths=()
    [ -n "$path" ] && paths=(-P "$path")
    old_page "$page"
    VELTRANE_IO=threads strace -f --seccomp-bpf -o /dev/null "${paths[@]}" \
      -e trace="${fault%%:*}" -e inject="$fault" \
      "$veltrane" --no-open "$list" >/dev/null 2>"$work/err"
    status=$?
  }
  # An open or read that fails once, then works: the row is as it should be.
  for fault in openat:error=EIO:when=1 openat:error=ENOMEM:when=1 \
      openat:error=ESTALE:when=1 pread64:error=EIO:when=1; do
    inject "$song" "$fault"
    [ $status -eq 0 ] || fail "$fault: exit $status: $(cat "$work/err")"
    [ -s "$work/err" ] && fail "$fault: warned: $(cat "$work/err")"
    same_page || fail "$fault: the page differs from an undisturbed run's"
  done
  # Missing files and no access still make "missing" rows.
  for fault in openat:error=ENOENT openat:error=EACCES; do
    inject "$song" "$fault"
    [ $status -eq 0 ] || fail "$fault: exit $status"
    grep -q "line $song_line of the playlist: cannot open" "$work/err" ||
      fail "$fault: no warning: $(cat "$work/err")"
    [ "$(grep -c '>missing<' "$page")" -eq 1 ] || fail "$fault: not one missing row"
  done
  # An open that keeps failing for a reason that is no fault of the file,
  # or a failing write of the page: the run ends with that reason, naming
  # the song and its line, or the page.
  while read -r target fault number description; do
    case $target in
      song)
        path=$song
        what="cannot read the song $song on line $song_line of the playlist"
        ;;
      page)
        path=
        what="cannot write the summary $page"
        ;;
    esac
    inject "$path" "$fault"
    [ $status -eq 1 ] || fail "$fault: exit $status"
    grep -qxF "Run-time error $number: $description: $what" "$work/err" ||
      fail "$fault: $(cat "$work/err")"
    kept_page "$page" "$fault"
    clean_folder "$fault"
  done <<'EOF'
song openat:error=EIO 57 Device I/O error
song openat:error=ENOMEM 7 Out of memory
song openat:error=EMFILE 67 Too many files
song openat:error=ENFILE 67 Too many files
page write:error=ENOSPC:when=1 61 Disk full
page write:error=EDQUOT:when=1 61 Disk full
page write:error=EIO:when=1 57 Device I/O error
page fdatasync:error=EIO 57 Device I/O error
EOF
  # A file system without unnamed files: a named temporary file, which a
  # signal removes. The unnamed file would be opened as the folder.
  set -m
  strace -f --seccomp-bpf -o /dev/null -P "$lib/" -e trace=openat \
    -e inject=openat:error=EOPNOTSUPP "$veltrane" --no-open "$list" 2>"$work/err" ||
    fail "without unnamed files: $(cat "$work/err")"
  same_page || fail "without unnamed files: the page differs"
  clean_folder "without unnamed files"
  old_page "$long_page"
  strace -f --seccomp-bpf -o /dev/null -P "$lib/" -e trace=openat \
    -e inject=openat:error=EOPNOTSUPP "$veltrane" --no-open "$long" 2>/dev/null &
  strace_pid=$!
  pid=
  for _ in $(seq 200); do
    pid=$(pgrep -P $strace_pid -x veltrane) && break
    sleep 0.01
  done
  if [ -n "$pid" ] && wait_for_page "$pid"; then
    ls -A "$lib" | grep -q '^\.veltrane-' || fail "without unnamed files: no named file"
    kill -TERM "$pid"
    wait $strace_pid 2>/dev/null
    kept_page "$long_page" "SIGTERM without unnamed files"
    clean_folder "SIGTERM without unnamed files"
  else
    note "the run without unnamed files ended before it could be interrupted"
    wait $strace_pid 2>/dev/null
  fi
  set +m
fi

# --- A real full disk: a small tmpfs in a mount namespace of its own -------
if unshare -m true 2>/dev/null; then
  mkdir "$work/small"
  sed "s|^\([^#]\)|$lib/\1|" "$list" >"$work/small.m3u"
  unshare -m bash -c '
    mount -t tmpfs -o size=256k tmpfs "$1" || exit 77
    cp "$2" "$1/playlist.m3u" && echo "old page" >"$1/playlist.htm"
    "$3" --no-open "$1/playlist.m3u" 2>"$1.err"
    echo $? >"$1.status"
    cat "$1/playlist.htm" >"$1.kept"
    ls -A "$1" >"$1.names"' _ "$work/small" "$work/small.m3u" "$veltrane"
  if [ $? -eq 77 ]; then
    note "no tmpfs may be mounted here: the full disk is not checked"
  else
    [ "$(cat "$work/small.status")" = 1 ] || fail "full disk: exit $(cat "$work/small.status")"
    grep -qxF "Run-time error 61: Disk full: cannot write the summary $work/small/playlist.htm" \
      "$work/small.err" || fail "full disk: $(cat "$work/small.err")"
    [ "$(cat "$work/small.kept")" = "old page" ] || fail "full disk: the old page changed"
    [ "$(tr '\n' ' ' <"$work/small.names")" = "playlist.htm playlist.m3u " ] ||
      fail "full disk: left behind: $(cat "$work/small.names")"
  fi
else
  note "no mount namespace may be made here: the full disk is not checked"
fi

end_checks faults_e2e
