#!/usr/bin/env bash
# Runs the end-to-end test programs under valgrind's memcheck: the plug-in, operations, dialogs, fault,
# robustness and soak tests and the host stand-in's script tests, each in its own valgrind, in a build of
# its own without sanitizers (build/valgrind). The simulated client that the tests start is not traced.
# Prints one summary line per program and fails unless every program passed with 0 errors and 0 bytes
# definitely lost. Not part of scripts/test.sh: it takes several minutes.
# Usage: scripts/valgrind.sh [--verbose] [ctest name regex]  (default: every end-to-end program;
#   --verbose: the build's whole output here, not only in its log)
set -euo pipefail
cd "$(dirname "$0")/.."
verbose=0
if [ "${1:-}" = --verbose ]; then
  verbose=1
  shift
fi
source scripts/progress.sh

# The compiler, CMake and GoogleTest; the cross build and wine are not needed here.
bash scripts/setup.sh demo
if ! command -v valgrind > /dev/null; then
  echo "Installing: valgrind"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends valgrind
fi

build=build/valgrind
# Debug: unoptimised code keeps memcheck's reports exact and their stacks whole.
mkdir -p "$build"
cmake --preset linux -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTRELLIC_WERROR=ON > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
build_quietly "$build/build.log" cmake --build "$build" -j "$(nproc)"

cmake -DBUILD_DIR="$PWD/$build" -DLOG_DIR="$PWD/$build/valgrind-logs" \
  -DSUPPRESSIONS="$PWD/scripts/valgrind.supp" -DSELECT="${1:-}" -P scripts/valgrind-run.cmake
