#!/usr/bin/env bash
# Builds both targets and runs every test: natively, with AddressSanitizer and UndefinedBehaviorSanitizer,
# the Windows build under wine (with a virtual display for the dialogs), and the fuzz targets briefly. It also
# checks the tree's format and runs clang-tidy over the product's folders and the tools', makes the release
# archive and checks it (install.cmd under wine among it), and fails when a picture in docs/ differs from a
# fresh render.
# Usage: scripts/test.sh [--verbose]   (--verbose: the builds' whole output here, not only in their logs)
# One line per phase with its time; CTest's own lines and summaries as they come; the exit code is not 0
# when any build or test failed.
set -euo pipefail
cd "$(dirname "$0")/.."
verbose=0
case ${1:-} in
--verbose) verbose=1 ;;
"") ;;
*) echo "usage: scripts/test.sh [--verbose]" >&2; exit 2 ;;
esac
source scripts/progress.sh
source scripts/wine.sh

phase "install what is missing"
bash scripts/setup.sh test
jobs=$(nproc)
export WINEDEBUG=-all
werror=ON

run_build() {
  local preset=$1
  mkdir -p "build/$preset"
  cmake --preset "$preset" -DTRELLIC_WERROR=$werror > "build/$preset/configure.log" 2>&1 ||
    { cat "build/$preset/configure.log"; return 1; }
  build_quietly "build/$preset/build.log" cmake --build --preset "$preset" -j "$jobs"
}

status=0
for preset in linux linux-asan; do
  phase "build $preset"
  run_build "$preset"
  phase "test $preset"
  ctest --preset "$preset" -j "$jobs" || status=1
  if [ "$preset" = linux ]; then
    phase "style (format and clang-tidy)"
    bash scripts/check-style.sh build/linux || status=1
  fi
done

phase "build windows"
run_build windows
phase "test windows (under wine)"
bash scripts/ctest-windows.sh -j "$jobs" || status=1

phase "pictures (docs/ against a fresh render)"
bash scripts/render-dialogs.sh --check build/windows || status=1

phase "package (the release archive, checked; install.cmd under wine)"
bash scripts/package.sh || status=1
bash scripts/check-package.sh || status=1

phase "fuzz (each target for a few seconds)"
bash fuzz/run-fuzzers.sh "$PWD/build/fuzz" 7 || status=1
phase_end

exit $status
