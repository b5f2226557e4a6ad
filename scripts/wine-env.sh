# Sourced by the Wine scripts: the settings every Wine call of the tests
# runs with. WINEPREFIX is set by the caller.
export WINEDEBUG=-all
# A UTF-8 locale: Wine then reads the disk's file names as UTF-8 and runs
# with the United States locale and the Windows-1252 code page, whatever
# the caller's locale is.
export LC_ALL=C.UTF-8
# No Mono and no Gecko: nothing here needs .NET or the HTML engine, and
# their installers would otherwise ask in a window. No menu builder: it
# would copy the installer's Start-menu entries into the desktop menus of
# the user's home.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# Headless unless a test brings its own X server.
if [ -z "${VELTRANE_WINE_DISPLAY:-}" ]; then
  unset DISPLAY WAYLAND_DISPLAY
else
  export DISPLAY=$VELTRANE_WINE_DISPLAY
fi
