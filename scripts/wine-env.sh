# Sourced by the Wine scripts: the settings every Wine call of the tests
# runs with. WINEPREFIX is set by the caller.
export WINEDEBUG=-all
# No Mono and no Gecko: nothing here needs .NET or the HTML engine, and
# their installers would otherwise ask in a window.
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Headless unless a test brings its own X server.
if [ -z "${VELTRANE_WINE_DISPLAY:-}" ]; then
  unset DISPLAY WAYLAND_DISPLAY
else
  export DISPLAY=$VELTRANE_WINE_DISPLAY
fi
