#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only when one
# is missing, so that a machine that has them all pays nothing; then the npm
# packages of the browser tests the same way (Node.js and npm come with the
# machine).
set -euo pipefail

packages=(
  cmake ninja-build g++ googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14 clang-tidy-14
  qt6-base-dev pkg-config libxcb1-dev libsqlite3-dev sqlite3
  g++-mingw-w64-x86-64 wine wine64 nsis
  xvfb xdotool xclip x11-utils imagemagick
  xdg-utils desktop-file-utils shared-mime-info libglib2.0-bin libglib2.0-dev
  libxml2-utils lintian
  libtag1-dev libexpat1-dev liburing-dev strace
  python3 python3-mutagen ffmpeg lame flac vorbis-tools opus-tools wavpack
  musepack-tools
  chromium
)

# Without dpkg (not a Debian machine) nothing can be checked or installed
# here: the packages' counterparts are expected to be there already.
missing=()
if command -v dpkg-query >/dev/null 2>&1; then
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
      grep -q 'install ok installed' || missing+=("$p")
  done
else
  echo "install-deps: no dpkg-query; skipping the Debian packages check" >&2
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q "${missing[@]}"
fi

"$(dirname "$0")/../tests/browser/install-packages.sh"
