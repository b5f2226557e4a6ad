# Sourced by the Linux end-to-end tests: the steps they share.

# fail TEXT: says what failed; end_checks NAME says how many did and ends
# the test with its status.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
end_checks() {
  echo "$1: $failures check(s) failed"
  exit $((failures > 0))
}

# headless_work_folder: `work`, a folder removed at exit (read-only parts
# too), holding the program's registry and desktop data; no display.
headless_work_folder() {
  work=$(mktemp -d)
  trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
  unset DISPLAY WAYLAND_DISPLAY
  export VELTRANE_CLASSES=$work/classes.sqlite XDG_DATA_HOME=$work/data
}
