#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over every C++ source file of the repository:
#   - the Linux build's, with the clang build's compile_commands.json: the
#     core, platform/posix and platform/qt, the tools, the benchmarks, the
#     fuzzers' entry points and the tests;
#   - the Windows layer's, with the Windows build's, parsed by clang for
#     mingw-w64 with the cross compiler's C++ headers, and with clang's
#     thread-safety analysis, which the gcc build does not run.
# Tests go without the static analyzer: its path search through the test
# macros takes most of lint's time there, and the tests run under ASan and
# UBSan anyway.
#
# scripts/lint.sh CLANG_BUILD_DIR WINDOWS_BUILD_DIR [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
clang_build=$1
windows_build=$2
jobs=${3:-2}
tidy=${CLANG_TIDY:-clang-tidy-14}
mingw_cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}

# Runs clang-tidy over the files named in $1 (one a line), `jobs` at a
# time, with the other arguments; fails when any file has a finding. The
# count of the warnings clang-tidy kept quiet (system headers') is left out.
tidy_files() {
  local files=$1
  shift
  xargs -r -P "$jobs" -n 4 "$tidy" --quiet "$@" <<<"$files" 2>&1 |
    { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
  return "${PIPESTATUS[0]}"
}

sources=$(git ls-files '*.cc')
windows_only='^(platform/win32/|app/veltrane-win32\.cc$)'
linux_sources=$(grep -v -E "$windows_only" <<<"$sources" || true)
windows_sources=$(grep -E "$windows_only" <<<"$sources" || true)
status=0

tidy_files "$(grep -v '_test\.cc$' <<<"$linux_sources")" \
  -p "$clang_build" || status=1
tidy_files "$(grep '_test\.cc$' <<<"$linux_sources")" \
  -p "$clang_build" '--checks=-clang-analyzer-*' || status=1

# The C++ header folders of the cross compiler, which clang does not find
# by itself.
# The gcc options that clang does not know are no finding.
windows_args=(-p "$windows_build" --extra-arg-before=--target=x86_64-w64-mingw32
              --extra-arg=-nostdinc++ --extra-arg=-Wthread-safety
              --extra-arg=-Wno-unknown-warning-option)
while read -r folder; do
  windows_args+=("--extra-arg=-isystem$folder")
done < <(echo | "$mingw_cxx" -x c++ -E -v - 2>&1 |
         sed -n '/^#include <...> search starts here:/,/^End of search list/p' |
         sed -n 's/^ \(.*\/c++.*\)$/\1/p')
tidy_files "$(grep -v '_test\.cc$' <<<"$windows_sources")" \
  "${windows_args[@]}" || status=1
tidy_files "$(grep '_test\.cc$' <<<"$windows_sources")" \
  "${windows_args[@]}" '--checks=-clang-analyzer-*' || status=1

exit "$status"
