#!/usr/bin/env bash
# Installs this folder's npm packages as package-lock.json pins them, when
# they are missing or older than the lock file.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -f node_modules/.package-lock.json ] ||
   [ package-lock.json -nt node_modules/.package-lock.json ]; then
  # Nothing is fetched at install time but the packages themselves.
  npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
fi
