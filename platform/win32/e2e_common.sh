# Sourced by the Windows end-to-end tests: the steps they share. The test
# sets `wine_exec` (scripts/wine-exec.sh) and `root`, its own folder, where
# run() keeps the program's output; failures are counted in `failures`.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run EXPECTED_STATUS PROGRAM ARGS...: under Wine, keeps stdout and stderr.
run() {
  local expected=$1; shift
  "$wine_exec" "$@" >"$root/out" 2>"$root/err" </dev/null
  local status=$?
  [ $status -eq "$expected" ] ||
    fail "$* exited $status, not $expected: $(cat "$root/err")"
}
expect_in() {  # FILE TEXT
  grep -qF -- "$2" "$1" || fail "$(basename "$1") lacks: $2"
}
# wait_for_text FILE TEXT: for a program that runs apart, until FILE holds
# TEXT.
wait_for_text() {
  for _ in $(seq 100); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$(basename "$1") lacks: $2"
}
reg_value() {  # KEY: the default value as reg.exe shows it, or nothing
  "$wine_exec" reg query "$1" /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p'
}
reg_add() {  # KEY VALUE
  # Wine's reg.exe has been seen to fail once on a fresh prefix for no
  # reason of the test's; a second try tells that apart from a real fault.
  "$wine_exec" reg add "$1" /ve /d "$2" /f >/dev/null 2>"$root/reg.err" ||
    "$wine_exec" reg add "$1" /ve /d "$2" /f >/dev/null 2>>"$root/reg.err" ||
    fail "reg add $1: $(tr -d '\r' <"$root/reg.err")"
}
reg_delete() {  # KEY
  "$wine_exec" reg delete "$1" /f >/dev/null 2>&1
}

# song FILE SIZE TITLE ARTIST ALBUM: a file of SIZE bytes ending in an
# ID3v1 tag; with no title, a file without a tag.
field() { printf '%s' "$1"; head -c $(($2 - ${#1})) /dev/zero; }
song() {
  truncate -s "$2" "$1"
  [ $# -gt 2 ] || return 0
  truncate -s $(($2 - 128)) "$1"
  { printf TAG; field "$3" 30; field "$4" 30; field "$5" 30; field 2005 4
    field "" 30; printf '\x11'; } >>"$1"
}
