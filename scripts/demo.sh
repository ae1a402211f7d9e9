#!/usr/bin/env bash
# The demo: a sound designer's day with the plug-in. Installs what is missing, builds, makes a sample
# Wwise project with tools/sample-project (checked into a simulated Trellic repository, a teammate's
# workspace beside it), then drives the plug-in through the host stand-in with demo/day.hostsim.
# Any unexpected answer on the way makes it fail, so it serves as a smoke test.
# Usage: scripts/demo.sh [--windows] [--verbose]
#   (none)     the Linux build, in this terminal; its files go to build/demo/day
#   --windows  the Windows build under wine, with the real dialogs on a virtual display; the files go to
#              build/demo-windows/day, and a picture of each dialog and of the Project Explorer's view
#              to build/demo-windows/day/pictures
#   --verbose  the builds' whole output in the terminal (else in a log file whose path is printed), and
#              in the story the results of the plug-in's slots and the ids of the dialogs' controls too
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

windows=0
verbose=0
for argument; do
  case $argument in
  --windows) windows=1 ;;
  --verbose) verbose=1 ;;
  *) echo "usage: scripts/demo.sh [--windows] [--verbose]" >&2; exit 2 ;;
  esac
done
source scripts/progress.sh
source scripts/wine.sh
started=$(now)
export DETAILS=$verbose

# build_targets <preset> <folder>: the demo's programs, without the tests.
build_targets() {
  mkdir -p "$2"
  cmake --preset "$1" -DTRELLIC_TESTS=OFF -B "$2" > "$2/configure.log" 2>&1 || { cat "$2/configure.log"; exit 1; }
  build_quietly "$2/build.log" cmake --build "$2" -j "$(nproc)" \
    --target host-sim trc-sim TrellicSourceControl sample-project demo-mergetool
}

if [ $windows = 0 ]; then
  build=$root/build/demo
  phase "install what is missing"
  bash scripts/setup.sh demo
  phase "build (Linux)"
  build_targets linux "$build"
  bin=$build/bin
  work=$build/day
  rm -rf "$work"
  mkdir -p "$work"
  phase "make the sample project"
  "$bin/sample-project" "$work/project" > "$work/project.txt"
  # The client and the merge tool as a sound designer has them installed: beside the project, not in
  # the build.
  mkdir -p "$work/programs"
  cp "$bin/trc-sim" "$work/programs/trc"
  cp "$bin/demo-mergetool" "$work/programs/mergetool"
  export OUT=$work WS=$work/project/maya AIKO=$work/project/aiko P=$work/project/maya/Adventure
  export TRC=$work/programs/trc MERGETOOL=$work/programs/mergetool MERGELOG=$work/mergetool.txt DEMO_MERGETOOL_LOG=$work/mergetool.txt
  sed "s|$work/||g; s/^/sample-project: /" "$work/project.txt"
  phase "the story"
  set +e
  "$bin/host-sim" demo/day.hostsim
  status=$?
  set -e
  phase_end
  echo "The demo's files: ${work#"$root"/}; it took $(awk -v s="$started" -v e="$(now)" 'BEGIN { printf "%.0f", e - s }') s."
  exit "$status"
fi

build=$root/build/demo-windows
phase "install what is missing"
bash scripts/setup.sh demo-windows
phase "build (Windows, cross)"
build_targets windows "$build"
bin=$build/bin

phase "prepare wine"
prepare_wine_prefix "$build/wine"

work=$build/day
rm -rf "$work"
mkdir -p "$work/pictures"
# The project sits on a drive of its own, so that the dialogs show short paths.
ln -sfn "$work" "$WINEPREFIX/dosdevices/p:"
trap 'wineserver -k > /dev/null 2>&1 || true; rm -f "$WINEPREFIX/dosdevices/p:"' EXIT

phase "make the sample project"
wine "$bin/sample-project.exe" 'P:\project' > "$work/project.txt" 2> >(filter_wine_noise >&2)
tr -d '\r' < "$work/project.txt" | sed 's/^/sample-project: /'
# The client and the merge tool on the project's drive, as a sound designer has them installed: the
# configuration dialog's picture shows their short paths, not the build machine's folders.
mkdir -p "$work/programs"
cp "$bin/trc-sim.exe" "$work/programs/trc.exe"
cp "$bin/demo-mergetool.exe" "$work/programs/mergetool.exe"
export OUT='P:\' WS='P:\project\maya' AIKO='P:\project\aiko' P='P:\project\maya\Adventure'
export TRC='P:\programs\trc.exe' MERGETOOL='P:\programs\mergetool.exe' MERGELOG='P:\mergetool.txt' DEMO_MERGETOOL_LOG='P:\mergetool.txt'
{
  echo 'dialog-pictures P:\pictures 2001=configuration 2005=checkin-comment 2012=rename 2015=log 2020=checkout-files'
  cat demo/day.hostsim
} > "$work/day.hostsim"

phase "the story (under wine)"
# The wine server of this prefix starts under the virtual display: one that started without a display
# would give every window of its processes none.
wineserver -k > /dev/null 2>&1 || true
set +e
xvfb-run -a -s "-screen 0 1280x1024x24" wine "$bin/host-sim.exe" 'P:\day.hostsim' 2> >(filter_wine_noise >&2) | tr -d '\r'
status=${PIPESTATUS[0]}
set -e

phase_end
echo "The pictures of the dialogs and of the Project Explorer (each named above at its step): ${work#"$root"/}/pictures"
echo "The demo took $(awk -v s="$started" -v e="$(now)" 'BEGIN { printf "%.0f", e - s }') s."
exit "$status"
