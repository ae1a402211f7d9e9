#!/usr/bin/env bash
# Draws the plug-in's five dialogs as the Windows build shows them (the real dialogs from the library's
# templates, under wine on a virtual display) into docs/dialog-*.png, for the README.
# Usage: scripts/render-dialogs.sh [Windows build folder]   (default build/windows; built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${1:-build/windows}")
bin=$build/bin

if [ ! -x "$bin/host-sim.exe" ] || [ ! -x "$bin/trc-sim.exe" ] || [ ! -f "$bin/TrellicSourceControl.dll" ]; then
  cmake --preset windows -B "$build" > /dev/null
  cmake --build "$build" -j "$(nproc)" --target host-sim trc-sim TrellicSourceControl > /dev/null
fi

# A wine prefix of its own: without a window manager on the virtual display, wine draws the windows'
# frames itself only for windows it does not leave to a manager.
export WINEDEBUG=-all WINEPREFIX=$build/render-wine
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init > /dev/null 2>&1
fi
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
wineserver -w

work=$(mktemp -d)
# The sample project sits on a drive of its own, so that the pictures show short paths.
ln -sfn "$work" "$WINEPREFIX/dosdevices/p:"
trap 'wineserver -k > /dev/null 2>&1 || true; rm -f "$WINEPREFIX/dosdevices/p:"; rm -rf "$work"' EXIT
windows() {
  case $1 in
  "$work"/*) local inside=${1#"$work"}; printf 'P:%s' "${inside//\//\\}" ;;
  *) printf 'Z:%s' "${1//\//\\}" ;;
  esac
}

ws=$work/Adventure
mkdir -p "$work/Trellic"
cp "$bin/trc-sim.exe" "$work/Trellic/trc.exe"
wine "$work/Trellic/trc.exe" repository create "$(windows "$work/repo")" > /dev/null
wine "$work/Trellic/trc.exe" workspace create "$(windows "$ws")" "$(windows "$work/repo")" --user=maya > /dev/null
mkdir -p "$ws/Project/Originals/SFX"
printf 'RIFF' > "$ws/Project/Originals/SFX/Footsteps.wav"
printf '<WwiseDocument/>' > "$ws/Project/Music.wwu"

sound=$(windows "$ws/Project/Originals/SFX/Footsteps.wav")
unit=$(windows "$ws/Project/Music.wwu")
cat > "$work/render.hostsim" <<SCRIPT
load
create
pref "Version 1\\TrcPath" "$(windows "$work/Trellic/trc.exe")"
pref "Version 1\\Workspace" "$(windows "$ws")"
pref "Version 1\\Project" "$(windows "$ws/Project")"
init

dialog-press 2005
dialog-picture "$(windows "$work/2001.bmp")"
dialog-press 2
configure

dialog-wait-done
dialog-press 1
perform add "$sound" "$unit"

dialog-type 2011 "New footsteps for the cave level"
dialog-picture "$(windows "$work/2005.bmp")"
dialog-press 1
dialog-next
dialog-wait-done
dialog-picture "$(windows "$work/2015.bmp")"
dialog-press 1
perform checkin "$sound" "$unit"

dialog-picture "$(windows "$work/2012.bmp")"
dialog-press 2
perform rename "$sound"

dialog-picture "$(windows "$work/2020.bmp")"
dialog-press 2
pre-modify 2 "$sound" "$unit"
terminate
SCRIPT

# The wine server of this prefix starts under the virtual display: one that started without a display
# would give every window of its processes none.
wineserver -k > /dev/null 2>&1 || true
xvfb-run -a -s "-screen 0 1280x1024x24" wine "$bin/host-sim.exe" "$(windows "$work/render.hostsim")" > "$work/render.log" 2>&1 ||
  { cat "$work/render.log"; exit 1; }
if grep -q '^error:' "$work/render.log"; then
  cat "$work/render.log"
  exit 1
fi

mkdir -p docs
for picture in 2001:configuration 2005:checkin-comment 2012:rename 2015:log 2020:checkout-files; do
  id=${picture%%:*}
  name=${picture#*:}
  convert "$work/$id.bmp" "docs/dialog-$id-$name.png"
  echo "docs/dialog-$id-$name.png"
done
