#!/usr/bin/env bash
# The Debian packages as a user gets them: built by CPack from the build
# folder, checked by lintian, unpacked into a throwaway root, and the
# program run there without the window package, so without any Qt library.
#
#   tests/package_e2e.sh path/to/build
#
# Exit status 0 when every check passed, 1 when one failed, 77 when a tool
# that the checks need is missing.
set -u

build=$(readlink -f "${1:?usage: $0 path/to/build}")
for tool in cpack dpkg-deb lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/e2e_checks.sh"

# --- Build ------------------------------------------------------------------------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages" \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; exit 1; }
main=$(ls "$work"/packages/veltrane_*.deb 2>/dev/null)
qt=$(ls "$work"/packages/veltrane-qt_*.deb 2>/dev/null)
[ -n "$main" ] || { fail "no veltrane package"; exit 1; }

# --- lintian ------------------------------------------------------------------------
# Errors and warnings fail; the rest is shown. (lintian notes that it runs as
# root on the test machines; that is no finding.)
lintian --fail-on error,warning --display-info $main $qt 2>&1 |
  grep -v 'running with root privileges' >"$work/lintian.log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "lintian: $(cat "$work/lintian.log")"
[ -s "$work/lintian.log" ] && cat "$work/lintian.log"

# --- What each package asks for ---------------------------------------------------
depends=$(dpkg-deb -f "$main" Depends)
case $depends in *qt*|*Qt*) fail "veltrane depends on Qt: $depends" ;; esac
dpkg-deb -f "$main" Recommends | grep -q 'veltrane-qt' ||
  fail "veltrane does not recommend veltrane-qt"
if [ -n "$qt" ]; then
  version=$(dpkg-deb -f "$main" Version)
  dpkg-deb -f "$qt" Depends | grep -qF "veltrane (= $version)" ||
    fail "veltrane-qt does not depend on this veltrane"
  grep -q '/veltrane-qt\.so$' <<<"$(dpkg-deb -c "$qt")" ||
    fail "no module in veltrane-qt"
fi
for package in $main $qt; do
  name=$(dpkg-deb -f "$package" Package)
  contents=$(dpkg-deb -c "$package")
  for file in copyright changelog.gz; do
    grep -q "/usr/share/doc/$name/$file\$" <<<"$contents" ||
      fail "$name has no $file"
  done
done

# --- The program from the main package alone: no Qt ---------------------------
root="$work/root"
dpkg-deb -x "$main" "$root"
veltrane="$root/usr/bin/veltrane"
if ldd "$veltrane" | grep -i 'qt'; then
  fail "the program links a Qt library"
fi
"$veltrane" --help >"$work/help" 2>&1 || fail "veltrane --help: exit status $?"
grep -q "Usage: veltrane" "$work/help" || fail "veltrane --help: $(cat "$work/help")"

mkdir -p "$work/music"
printf '#EXTM3U\n#EXTINF:61,Artist - Song\nsong.mp3\n' >"$work/music/list.m3u"
head -c 1000 /dev/zero >"$work/music/song.mp3"
# With a display named but no window module, the run goes on in the
# terminal.
for display in "" ":4242"; do
  rm -f "$work/music/list.htm"
  DISPLAY=$display WAYLAND_DISPLAY= HOME="$work" XDG_DATA_HOME="$work/data" \
    timeout 30 "$veltrane" --no-open "$work/music/list.m3u" \
    >"$work/run.out" 2>"$work/run.err" ||
    fail "a run with DISPLAY='$display': exit $? ($(cat "$work/run.err"))"
  [ -s "$work/music/list.htm" ] || fail "a run with DISPLAY='$display' wrote no page"
done

# The window package puts the module where the program looks for it.
if [ -n "$qt" ]; then
  dpkg-deb -x "$qt" "$root"
  modules=("$root"/usr/lib/*/veltrane/veltrane-qt.so "$root"/usr/lib/veltrane/veltrane-qt.so)
  found=""
  for module in "${modules[@]}"; do [ -f "$module" ] && found=$module; done
  if [ -z "$found" ]; then
    fail "the module is not in a library folder"
  else
    relative=${found#"$root/usr/"}
    strings "$veltrane" | grep -qF "../${relative%/veltrane-qt.so}" ||
      fail "the program does not look for the module in /usr/$relative"
  fi
fi

end_checks package_e2e
