#!/usr/bin/env bash
# Makes the release: builds the Windows DLL (Release, mingw-w64 cross build) and writes
# build/package/TrellicSourceControl-<version>-windows-x64.zip with the DLL, install.cmd, a short
# install text, the licence and the SHA-256 of each file. The version is the project version of the top
# CMakeLists.txt, which the DLL's version block takes too.
# Usage: scripts/package.sh [--verbose]   (--verbose: the build's whole output here, not only in its log)
set -euo pipefail
cd "$(dirname "$0")/.."
verbose=0
case ${1:-} in
--verbose) verbose=1 ;;
"") ;;
*) echo "usage: scripts/package.sh [--verbose]" >&2; exit 2 ;;
esac
source scripts/progress.sh

phase "install what is missing"
bash scripts/setup.sh package

phase "build the Release DLL (Windows, cross)"
build=build/windows-release
mkdir -p "$build"
cmake --preset windows -DTRELLIC_TESTS=OFF -B "$build" -DCMAKE_BUILD_TYPE=Release > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
build_quietly "$build/build.log" cmake --build "$build" -j "$(nproc)" --target TrellicSourceControl

phase "package"
version=$(sed -n 's/^project(TrellicSourceControl VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "!! no project version in CMakeLists.txt" >&2; exit 1; }
name=TrellicSourceControl-$version-windows-x64
stage=build/package/$name
rm -rf "$stage" "build/package/$name.zip"
mkdir -p "$stage"
# Text files with Windows line ends, as Notepad and cmd read them.
crlf() { sed 's/\r$//; s/$/\r/' "$@"; }
cp "$build/bin/TrellicSourceControl.dll" "$stage/"
crlf scripts/package/install.cmd > "$stage/install.cmd"
sed "s/@VERSION@/$version/g" scripts/package/INSTALL.txt | crlf > "$stage/INSTALL.txt"
crlf LICENSE.txt > "$stage/LICENSE.txt"
(cd "$stage" && sha256sum TrellicSourceControl.dll install.cmd INSTALL.txt LICENSE.txt > SHA256SUMS.txt)
# The same sources give the same archive: every file dated by the last commit, no extra attributes.
stamp=$(git log -1 --format=%cd --date=format:%Y%m%d%H%M.%S 2>/dev/null || echo 202601010000.00)
find "$stage" -exec touch -t "$stamp" {} +
(cd build/package && zip -q -X -D -r "$name.zip" "$name")
phase_end
echo "package: build/package/$name.zip"
(cd build/package && unzip -Z1 "$name.zip" | sed 's/^/  /')
