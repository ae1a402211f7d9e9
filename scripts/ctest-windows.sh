#!/usr/bin/env bash
# Runs CTest on the Windows build (preset windows, build/windows) under wine, on a virtual display for
# the tests that open real dialogs, without the lines of wine and the display that read as failures but
# are not (a missing 32-bit wine, the display's connection ending with its server).
# Usage: scripts/ctest-windows.sh [ctest arguments...]   for example: scripts/ctest-windows.sh -R dialogs
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine.sh
export WINEDEBUG=-all
# wineboot runs on the virtual display too: a wine server (and desktop) that started without a display
# stays for a moment and would give the dialog tests' windows none.
set +e
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c 'wineboot --init > /dev/null 2>&1; ctest --preset windows "$@"' sh "$@" 2>&1 |
  filter_wine_noise
exit "${PIPESTATUS[0]}"
