#!/usr/bin/env bash
# Makes the demo's sample: a repository that plays the server, the workspace of the sound designer
# Maya with a small Wwise project in it, and the workspace of her colleague Aiko on the same
# repository. Then both of them work on the project, so that every kind of state shows up.
# Usage: demo/setup-workspace.sh <trc-sim program> <empty directory>
set -euo pipefail
trc=$1
root=$2

"$trc" repository create "$root/server" --name=adventure --lockable='*.wav;*.wwu' > /dev/null
"$trc" workspace create "$root/maya" "$root/server" --user=maya > /dev/null
"$trc" workspace create "$root/aiko" "$root/server" --user=aiko > /dev/null

project="$root/maya/Adventure"
mkdir -p "$project/Actor-Mixer Hierarchy" "$project/Events" "$project/Originals/SFX" "$project/Originals/Music"
echo '<WwiseDocument Type="WorkUnit" Name="Adventure"/>' > "$project/Adventure.wproj"
echo '<WorkUnit Name="Default Work Unit"/>' > "$project/Actor-Mixer Hierarchy/Default Work Unit.wwu"
echo '<WorkUnit Name="Footsteps"/>' > "$project/Actor-Mixer Hierarchy/Footsteps.wwu"
echo '<WorkUnit Name="Default Work Unit"/>' > "$project/Events/Default Work Unit.wwu"
for name in footstep_grass_01 footstep_stone_01 door_creak; do
  head -c 4096 /dev/urandom > "$project/Originals/SFX/$name.wav"
done
head -c 8192 /dev/urandom > "$project/Originals/Music/Kōbe ambience.wav"
echo '*.bak' > "$root/maya/.trcsim/ignore.conf"

maya() { "$trc" exec "$root/maya" "$1" > /dev/null; }
aiko() { "$trc" exec "$root/aiko" "$1" > /dev/null; }

maya "add \"$project\""
maya "checkin --all --private \"$project\" -c=\"First version of the Adventure project\""
aiko "update \"$root/aiko\""

# Aiko takes the footsteps work unit: Maya sees it locked by her.
aiko "checkout \"$root/aiko/Adventure/Actor-Mixer Hierarchy/Footsteps.wwu\""
# Maya checks out the events and changes them, records a new sound, loses a file on disk, and has a
# backup file that the workspace ignores.
maya "checkout \"$project/Events/Default Work Unit.wwu\""
echo '<WorkUnit Name="Default Work Unit"><Event Name="Play_Door"/></WorkUnit>' > "$project/Events/Default Work Unit.wwu"
head -c 4096 /dev/urandom > "$project/Originals/SFX/footstep_wood_01.wav"
rm "$project/Originals/SFX/door_creak.wav"
cp "$project/Adventure.wproj" "$project/Adventure.wproj.bak"
