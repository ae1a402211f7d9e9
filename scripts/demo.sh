#!/usr/bin/env bash
# Builds the Linux development build and runs the demo: the plug-in inside the host stand-in.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh demo
cmake --preset linux > /dev/null
cmake --build --preset linux -j "$(nproc)"
bin=build/linux/bin
"$bin/host-sim" demo/registration.hostsim
