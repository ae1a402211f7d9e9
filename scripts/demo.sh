#!/usr/bin/env bash
# The demo: a sound designer's day with the plug-in. Installs what is missing, builds, makes a sample
# Wwise project with tools/sample-project (checked into a simulated Trellic repository, a teammate's
# workspace beside it), then drives the plug-in through the host stand-in with demo/day.hostsim.
# Any unexpected answer on the way makes it fail, so it serves as a smoke test.
# Usage: scripts/demo.sh            the Linux build, in this terminal
#        scripts/demo.sh --windows  the Windows build under wine, with the real dialogs on a virtual
#                                   display; a picture of each dialog goes into build/demo-windows/dialogs
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

windows=0
case ${1:-} in
--windows) windows=1 ;;
"") ;;
*) echo "usage: scripts/demo.sh [--windows]" >&2; exit 2 ;;
esac

targets=(host-sim trc-sim TrellicSourceControl sample-project demo-mergetool)
if [ $windows = 0 ]; then
  bash scripts/setup.sh demo
  cmake --preset linux -DTRELLIC_TESTS=OFF -B build/demo > /dev/null
  cmake --build build/demo -j "$(nproc)" --target "${targets[@]}" > /dev/null
  bin=$root/build/demo/bin
  work=$root/build/demo/day
  rm -rf "$work"
  mkdir -p "$work"
  "$bin/sample-project" "$work/project" > "$work/project.txt"
  export OUT=$work WS=$work/project/maya AIKO=$work/project/aiko P=$work/project/maya/Adventure
  export TRC=$bin/trc-sim MERGETOOL=$bin/demo-mergetool MERGELOG=$work/mergetool.txt DEMO_MERGETOOL_LOG=$work/mergetool.txt
  sed 's/^/sample-project: /' "$work/project.txt"
  "$bin/host-sim" demo/day.hostsim
  exit 0
fi

bash scripts/setup.sh demo-windows
build=$root/build/demo-windows
cmake --preset windows -DTRELLIC_TESTS=OFF -B "$build" > /dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" > /dev/null
bin=$build/bin

# A wine prefix of its own, which draws the windows' frames itself (no window manager on the display).
export WINEDEBUG=-all WINEPREFIX=$build/wine
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init > /dev/null 2>&1
fi
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
wineserver -w

work=$build/day
rm -rf "$work"
mkdir -p "$work/dialogs"
# The project sits on a drive of its own, so that the dialogs show short paths.
ln -sfn "$work" "$WINEPREFIX/dosdevices/p:"
trap 'wineserver -k > /dev/null 2>&1 || true; rm -f "$WINEPREFIX/dosdevices/p:"' EXIT

wine "$bin/sample-project.exe" 'P:\project' > "$work/project.txt"
tr -d '\r' < "$work/project.txt" | sed 's/^/sample-project: /'
binw="Z:${bin//\//\\}"
export OUT='P:\' WS='P:\project\maya' AIKO='P:\project\aiko' P='P:\project\maya\Adventure'
export TRC="$binw\\trc-sim.exe" MERGETOOL="$binw\\demo-mergetool.exe" MERGELOG='P:\mergetool.txt' DEMO_MERGETOOL_LOG='P:\mergetool.txt'
{
  echo 'dialog-pictures P:\dialogs'
  cat demo/day.hostsim
} > "$work/day.hostsim"

# The wine server of this prefix starts under the virtual display: one that started without a display
# would give every window of its processes none.
wineserver -k > /dev/null 2>&1 || true
set +e
xvfb-run -a -s "-screen 0 1280x1024x24" wine "$bin/host-sim.exe" 'P:\day.hostsim' | tr -d '\r'
status=${PIPESTATUS[0]}
set -e
for picture in "$work"/dialogs/*.bmp; do
  [ -e "$picture" ] || continue
  convert "$picture" "${picture%.bmp}.png" && rm "$picture"
done
echo
echo "Pictures of the dialogs: $work/dialogs"
ls "$work/dialogs"
exit "$status"
