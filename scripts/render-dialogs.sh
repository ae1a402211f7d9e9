#!/usr/bin/env bash
# Draws the plug-in's five dialogs and the Project Explorer's view as the Windows build shows them (the
# real windows from the library's templates and icons, under wine on a virtual display), for the README.
# Usage: scripts/render-dialogs.sh [--update-docs | --check] [Windows build folder]
#   The pictures go to build/pictures; --update-docs also puts them into docs/ (the README's); --check
#   compares each with the one in docs/ and fails when any differs (the test command runs it). The
#   build folder defaults to build/windows and is built when needed. Installs what is missing, wine's
#   own fonts among it, and draws in a new wine prefix each time, so that every machine draws the same.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine.sh

update_docs=0
check=0
case ${1:-} in
--update-docs) update_docs=1; shift ;;
--check) check=1; shift ;;
esac
build=$(realpath -m "${1:-build/windows}")
bin=$build/bin
out=build/pictures

bash scripts/setup.sh render
targets=(host-sim trc-sim TrellicSourceControl sample-project)
cmake --preset windows -B "$build" > /dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" > /dev/null

rm -rf "$build/render-wine"
prepare_wine_prefix "$build/render-wine"

work=$(mktemp -d)
# The sample project sits on a drive of its own, so that the pictures show short paths.
ln -sfn "$work" "$WINEPREFIX/dosdevices/p:"
trap 'wineserver -k > /dev/null 2>&1 || true; rm -f "$WINEPREFIX/dosdevices/p:"; rm -rf "$work"' EXIT

mkdir -p "$work/Trellic" "$work/pictures"
cp "$bin/trc-sim.exe" "$work/Trellic/trc.exe"
wine "$bin/sample-project.exe" 'P:\project' > /dev/null 2> >(filter_wine_noise >&2)

cat > "$work/render.hostsim" <<'SCRIPT'
set-path P "P:/project/maya/Adventure"
set-path AIKO "P:/project/aiko/Adventure"
load
create
pref "Version 1\TrcPath" "P:\Trellic\trc.exe"
pref "Version 1\Workspace" "P:\project\maya"
pref "Version 1\Project" "${P}"
init

dialog-press 2005
dialog-picture "P:\pictures\2001.png"
dialog-press 2
configure

client "P:\project\aiko" checkout "${AIKO}\Actor-Mixer Hierarchy\Footsteps.wwu"
perform checkout "${P}\Events\Default Work Unit.wwu"
write-file "${P}\Events\Default Work Unit.wwu" "<WwiseDocument Type=""WorkUnit""/>"
answer msgbox 6
perform delete "${P}\Originals\SFX\Doors\door_slam_01.wav"
copy-file "${P}\Originals\SFX\Ambience\forest_birds_01.wav" "${P}\Originals\SFX\Ambience\Kōbe harbour.wav"
copy-file "${P}\Originals\SFX\UI\ui_click_01.wav" "${P}\Originals\SFX\UI\ui_click_draft.wav"
copy-file "${P}\Adventure.wproj" "${P}\Adventure.wproj.bak"

dialog-type 2012 "footstep_grass_02.wav"
dialog-picture "P:\pictures\2012.png"
dialog-press 1
perform rename "${P}\Originals\SFX\Footsteps\footstep_grass_01.wav"

dialog-wait-done
dialog-picture "P:\pictures\2015.png"
dialog-press 1
perform add "${P}\Originals\SFX\Ambience\Kōbe harbour.wav"

table --root ${P} --picture "P:\pictures\explorer.png" "${P}\Adventure.wproj" "${P}\Actor-Mixer Hierarchy\Footsteps.wwu" "${P}\Events\Default Work Unit.wwu" "${P}\Originals\SFX\Ambience\Kōbe harbour.wav" "${P}\Originals\SFX\Footsteps\footstep_grass_02.wav" "${P}\Originals\SFX\Doors\door_slam_01.wav" "${P}\Originals\SFX\UI\ui_click_draft.wav" "${P}\Adventure.wproj.bak"

dialog-type 2011 "New harbour ambience, grass footstep renamed"
dialog-picture "P:\pictures\2005.png"
dialog-press 2
perform checkin "${P}\Events\Default Work Unit.wwu"

dialog-picture "P:\pictures\2020.png"
dialog-press 2
pre-modify 2 "${P}\Actor-Mixer Hierarchy\Default Work Unit.wwu" "${P}\Originals\Music\Exploration\exploration_intro_01.wav"
terminate
SCRIPT

# The wine server of this prefix starts under the virtual display: one that started without a display
# would give every window of its processes none.
wineserver -k > /dev/null 2>&1 || true
xvfb-run -a -s "-screen 0 1280x1024x24" wine "$bin/host-sim.exe" 'P:\render.hostsim' > "$work/render.log" 2>&1 ||
  { filter_wine_noise < "$work/render.log"; exit 1; }
if grep -q '^error:' "$work/render.log"; then
  filter_wine_noise < "$work/render.log"
  exit 1
fi

mkdir -p "$out"
differ=0
for picture in 2001:dialog-2001-configuration 2005:dialog-2005-checkin-comment 2012:dialog-2012-rename \
  2015:dialog-2015-log 2020:dialog-2020-checkout-files explorer:project-explorer; do
  id=${picture%%:*}
  name=${picture#*:}
  # Stripped of dates and other chunks that change between runs, so that a redraw is the same file.
  convert "$work/pictures/$id.png" -strip "$out/$name.png"
  if [ $check = 1 ]; then
    # Pixels, not bytes: another version of the PNG tools may write the same picture otherwise.
    pixels=$(compare -metric AE "docs/$name.png" "$out/$name.png" null: 2>&1) || true
    if [ "$pixels" = 0 ]; then
      echo "picture: docs/$name.png is as drawn now"
    else
      echo "picture: docs/$name.png differs from what is drawn now ($pixels pixels): see $out/$name.png"
      differ=$((differ + 1))
    fi
    continue
  fi
  echo "$out/$name.png"
  if [ $update_docs = 1 ]; then
    cp "$out/$name.png" "docs/$name.png"
    echo "docs/$name.png"
  fi
done
if [ $differ != 0 ]; then
  echo "!! $differ pictures in docs/ differ from a fresh render: after a change that shows, take the new ones with"
  echo "   bash scripts/render-dialogs.sh --update-docs"
  exit 1
fi
