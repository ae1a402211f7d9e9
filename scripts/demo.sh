#!/usr/bin/env bash
# Builds the Linux development build and runs the demo: a sample Wwise project in a simulated Trellic
# workspace, shown and changed through the plug-in inside the host stand-in.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh demo
cmake --preset linux > /dev/null
cmake --build --preset linux -j "$(nproc)" > /dev/null
bin=$PWD/build/linux/bin

DEMO=$PWD/build/demo
rm -rf "$DEMO"
mkdir -p "$DEMO"
bash demo/setup-workspace.sh "$bin/trc-sim" "$DEMO"

export DEMO WS="$DEMO/maya" PROJECT="$DEMO/maya/Adventure" TRC="$bin/trc-sim"
"$bin/host-sim" demo/project.hostsim
