#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian or Ubuntu machine, when it is missing.
# Usage: scripts/setup.sh [demo|demo-windows|render|package|test]
# The Windows forms get wine's own fonts, so that the dialogs are drawn in the same face everywhere
# (without them wine takes whatever the machine has, and the dialogs come out in other sizes), fonttools
# to add the few letters wine's Tahoma lacks from its own (python3-munkres stands for the larger scipy,
# which fonttools takes by default), and DejaVu Sans for any other character.
set -euo pipefail

kind=${1:-test}
packages=(cmake ninja-build g++ googletest libgtest-dev)
if [ "$kind" = test ]; then
  packages+=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine fonts-dejavu-core python3-fonttools python3-munkres xvfb xauth clang libclang-rt-dev clang-format clang-tidy imagemagick zip unzip)
elif [ "$kind" = demo-windows ]; then
  packages+=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine fonts-dejavu-core python3-fonttools python3-munkres xvfb xauth)
elif [ "$kind" = package ]; then
  packages=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix zip unzip)
elif [ "$kind" = render ]; then
  packages+=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine fonts-dejavu-core python3-fonttools python3-munkres xvfb xauth imagemagick)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
