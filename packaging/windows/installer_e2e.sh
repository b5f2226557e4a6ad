#!/usr/bin/env bash
# The installer's round trip under Wine, for the current user and for all
# users: a silent install puts Veltrane.exe, the Start-menu entry, the
# uninstall entry and the "Generate Playlist" verb in place; a silent
# uninstall removes the verb and everything else, leaving the disk and the
# registry as they were.
#
#   installer_e2e.sh BUILD_DIR SETUP_EXE
set -u
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
wine_exec=$here/../../scripts/wine-exec.sh
build=$(cd "$1" && pwd)
setup=$2
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
"$wine_exec" cmd /c ver >/dev/null 2>&1 || { echo "no Wine prefix"; exit 1; }
root=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-installer.XXXXXX")
trap 'rm -rf "$root"' EXIT
# shellcheck source=platform/win32/e2e_common.sh
. "$here/../../platform/win32/e2e_common.sh"

users='C:\users\'"$(id -un)"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrane'
verb='HKCR\m3ufile\shell\Generate Playlist'

# The prefix's files and registry, less what Wine itself keeps changing:
# temporary files, its caches, the registry's time stamps, its own
# settings (Software\Wine) and the hardware state under HKLM\System.
snapshot() {  # NAME
  (cd "$WINEPREFIX/drive_c" &&
    find . -path ./windows -prune -o -path '*/Temp' -prune -o \
      -path '*/INetCache' -prune -o -print | sort) >"$root/$1.files"
  local hive
  for hive in HKCU HKLM; do
    "$wine_exec" reg export "$hive\\Software" "C:\\veltrane-$1-$hive.reg" /y \
      >/dev/null 2>&1 || fail "reg export $hive"
    iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/veltrane-$1-$hive.reg" |
      tr -d '\r' | grep -v '^#time=' |
      awk '/^\[/ { wine = index($0, "\\Software\\Wine") > 0 } !wine' \
        >"$root/$1.$hive"
    rm -f "$WINEPREFIX/drive_c/veltrane-$1-$hive.reg"
  done
}
unchanged_since() {  # NAME WHAT
  snapshot after
  local part
  for part in files HKCU HKLM; do
    diff "$root/$1.$part" "$root/after.$part" >"$root/diff" ||
      fail "$2 changed the $part: $(head -20 "$root/diff")"
  done
}
# Waits until every process of the prefix has ended: the uninstaller
# hands its work to a copy of itself and returns at once.
settle() { wineserver --wait; }

# A playlist type, as a media player registers it.
reg_add 'HKCR\.m3u' m3ufile
reg_add 'HKCR\m3ufile\shell\open\command' 'notepad.exe "%1"'
snapshot before

# mode SWITCH FOLDER START_MENU UNINSTALL_HIVE: one round trip.
round_trip() {
  local switch=$1 folder=$2 start_menu=$3 hive=$4
  run 0 "$setup" /S "$switch"
  settle
  local disk_folder
  disk_folder=$("$wine_exec" winepath -u "$folder" 2>/dev/null)
  [ -f "$disk_folder/Veltrane.exe" ] || fail "$switch: no $folder\\Veltrane.exe"
  [ -f "$disk_folder/Uninstall.exe" ] || fail "$switch: no uninstaller"
  [ -f "$("$wine_exec" winepath -u "$start_menu" 2>/dev/null)" ] ||
    fail "$switch: no Start-menu entry $start_menu"
  [ "$(reg_value "$verb\\command")" = "\"$folder\\Veltrane.exe\" \"%1\"" ] ||
    fail "$switch: the verb is $(reg_value "$verb\\command")"
  "$wine_exec" reg query "$hive\\$uninstall_key" /v UninstallString \
    >/dev/null 2>&1 || fail "$switch: no uninstall entry in $hive"

  # The program the Start-menu entry starts is the one installed.
  run 0 "$folder\\Veltrane.exe" /r
  run 0 "$folder\\Veltrane.exe" /a

  run 0 "$folder\\Uninstall.exe" /S "$switch"
  settle
  "$wine_exec" reg query "$verb" >/dev/null 2>&1 &&
    fail "$switch: the uninstaller left the verb"
  [ "$(reg_value 'HKCR\m3ufile\shell\open\command')" = 'notepad.exe "%1"' ] ||
    fail "$switch: the uninstaller touched the playlist type"
  unchanged_since before "$switch: the round trip"
}

round_trip /CurrentUser "$users\\AppData\\Local\\Programs\\Veltrane" \
  "$users\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Veltrane.lnk" \
  HKCU
round_trip /AllUsers 'C:\Program Files\Veltrane' \
  'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Veltrane.lnk' HKLM

# A verb that runs another copy of the program stays.
run 0 "$setup" /S /CurrentUser
settle
other='"C:\Other\Veltrane.exe" "%1"'
reg_add "$verb\\command" "$other"
run 0 "$users\\AppData\\Local\\Programs\\Veltrane\\Uninstall.exe" /S /CurrentUser
settle
[ "$(reg_value "$verb\\command")" = "$other" ] ||
  fail "the uninstaller removed another copy's verb"
reg_delete "$verb"
unchanged_since before "installing over another copy's verb"

echo "installer_e2e: $failures failed"
[ $failures -eq 0 ]
