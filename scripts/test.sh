#!/usr/bin/env bash
# Builds both targets and runs every test: natively, with AddressSanitizer and UndefinedBehaviorSanitizer,
# the Windows build under wine (with a virtual display for the dialogs), and the fuzz targets briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test
jobs=$(nproc)
export WINEDEBUG=-all
werror=ON

run_build() {
  local preset=$1
  cmake --preset "$preset" -DTRELLIC_WERROR=$werror > /dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

status=0
for preset in linux linux-asan; do
  echo "=== $preset ==="
  run_build "$preset"
  ctest --preset "$preset" -j "$jobs" || status=1
done

echo "=== windows (under wine) ==="
run_build windows
# wineboot runs on the virtual display too: a wine server (and desktop) that started without a display
# stays for a moment and would give the dialog tests' windows none.
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c 'wineboot --init > /dev/null 2>&1; ctest --preset windows -j "$1"' sh "$jobs" ||
  status=1

echo "=== fuzz (each target for a few seconds) ==="
bash fuzz/run-fuzzers.sh "$PWD/build/fuzz" 7 || status=1

exit $status
