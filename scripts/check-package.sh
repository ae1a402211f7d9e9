#!/usr/bin/env bash
# Checks the release archive that scripts/package.sh wrote, as a user meets it: its files, their SHA-256
# list, the version in the archive's name, the DLL's version block, the install text and the README; the
# DLL's imports (the system's own DLLs only); and install.cmd under wine, into a temporary folder that
# stands for an installation of the authoring tool: by argument, by WWISEROOT, and the ways it must fail.
# Usage: scripts/check-package.sh   (after scripts/package.sh; prints "package: N passed, N failed")
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine.sh
export WINEDEBUG=-all

version=$(sed -n 's/^project(TrellicSourceControl VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
name=TrellicSourceControl-$version-windows-x64
archive=build/package/$name.zip
passed=0
failed=0
check() { # check <what> <command...>: one line per check
  local what=$1
  shift
  if "$@" > /dev/null 2>&1; then
    passed=$((passed + 1))
    echo "package: ok   $what"
  else
    failed=$((failed + 1))
    echo "package: FAIL $what"
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ ! -f "$archive" ]; then
  echo "package: FAIL $archive is missing (run scripts/package.sh)"
  echo "package: 0 passed, 1 failed"
  exit 1
fi
unzip -q "$archive" -d "$work"
files=$work/$name
expected=$'INSTALL.txt\nLICENSE.txt\nSHA256SUMS.txt\nTrellicSourceControl.dll\ninstall.cmd'
check "the archive holds $name/ with the DLL, install.cmd, INSTALL.txt, LICENSE.txt and SHA256SUMS.txt" \
  test "$(cd "$work" && find . -type f | sed 's|^\./||' | sort)" = "$(sed "s|^|$name/|" <<< "$expected" | sort)"
check "SHA256SUMS.txt lists every other file with its SHA-256" \
  sh -c 'cd "$1" && sha256sum --strict -c SHA256SUMS.txt && test "$(wc -l < SHA256SUMS.txt)" = 4' sh "$files"
version_block() {
  local resources
  resources=$(x86_64-w64-mingw32-windres -i "$files/TrellicSourceControl.dll" -O rc) || return 1
  grep -q "FILEVERSION ${version//./, }, 0" <<< "$resources" &&
    grep -q "\"FileVersion\", \"$version\"" <<< "$resources" &&
    grep -q "\"ProductVersion\", \"$version\"" <<< "$resources"
}
check "the DLL's version block says $version" version_block
check "the DLL imports only the system's own DLLs" \
  sh -c '! x86_64-w64-mingw32-objdump -p "$1" | sed -n "s/^\tDLL Name: //p" |
    grep -v -i -x -E "(kernel32|user32|gdi32|comctl32|comdlg32|ole32|oleaut32|shell32|shlwapi|advapi32|uuid|msvcrt|api-ms-win-.*)\.dll"' \
  sh "$files/TrellicSourceControl.dll"
check "INSTALL.txt names the version and the plug-in folder" \
  sh -c 'grep -q "plug-in $2 for" "$1/INSTALL.txt" && grep -q "Authoring.x64.Release.bin.SourceControl" "$1/INSTALL.txt"' \
  sh "$files" "$version"
windows_lines() {
  local file
  for file in install.cmd INSTALL.txt LICENSE.txt; do
    ! grep -q -v $'\r$' "$files/$file" || return 1
  done
}
check "the text files end their lines as Windows does" windows_lines
check "the README names this package" grep -q "$name.zip" README.md

# install.cmd under wine, from the unpacked folder as the current one. run_install <output file>
# [argument]: its output without CRs in the file; its exit code as the function's.
run_install() {
  local output=$1
  shift
  set +e
  (cd "$files" && wine cmd /c install.cmd "$@") 2> >(filter_wine_noise >&2) | tr -d '\r' > "$output"
  local status=${PIPESTATUS[0]}
  set -e
  return "$status"
}
# An installation of the authoring tool, as far as install.cmd looks at it.
host=$work/Wwise
mkdir -p "$host/Authoring/x64/Release/bin"
hostw=$(winepath -w "$host")
target='Authoring\x64\Release\bin\SourceControl'
installed=$host/Authoring/x64/Release/bin/SourceControl/TrellicSourceControl.dll

run_install "$work/by-argument.txt" "$hostw" && status=0 || status=$?
check "install.cmd <installation> copies the DLL into <installation>\\$target" \
  sh -c 'test "$1" = 0 && cmp "$2" "$3"' sh "$status" "$files/TrellicSourceControl.dll" "$installed"
check "... and says where" grep -q -F "Installed TrellicSourceControl.dll into $hostw\\$target" "$work/by-argument.txt"

rm -rf "$host/Authoring/x64/Release/bin/SourceControl"
WWISEROOT="$hostw\\" run_install "$work/by-variable.txt" && status=0 || status=$?
check "install.cmd without an argument takes WWISEROOT (a final backslash too)" \
  sh -c 'test "$1" = 0 && cmp "$2" "$3" && grep -q -F "into $4\\$5" "$6"' sh "$status" \
  "$files/TrellicSourceControl.dll" "$installed" "$hostw" "$target" "$work/by-variable.txt"

WWISEROOT= run_install "$work/no-installation.txt" && status=0 || status=$?
check "install.cmd without an argument or WWISEROOT fails and says what it needs" \
  sh -c 'test "$1" = 2 && grep -q "set the WWISEROOT variable" "$2"' sh "$status" "$work/no-installation.txt"

mkdir -p "$work/Elsewhere"
run_install "$work/not-a-host.txt" "$(winepath -w "$work/Elsewhere")" && status=0 || status=$?
check "install.cmd into a folder without the authoring tool fails and says so" \
  sh -c 'test "$1" = 1 && grep -q "holds no authoring tool" "$2" && test ! -e "$3/Authoring"' sh "$status" \
  "$work/not-a-host.txt" "$work/Elsewhere"

# A folder that cannot be written. Permissions do not stop root, the usual user here, so the plug-in
# folder is taken by a file of that name.
rm -rf "$host/Authoring/x64/Release/bin/SourceControl"
: > "$host/Authoring/x64/Release/bin/SourceControl"
run_install "$work/cannot-write.txt" "$hostw" && status=0 || status=$?
check "install.cmd that cannot write there fails and names the folder and the administrator's prompt" \
  sh -c 'test "$1" = 1 && grep -q -F "cannot write TrellicSourceControl.dll into $2\\$3" "$4" &&
    grep -q "Run as administrator" "$4"' sh "$status" "$hostw" "$target" "$work/cannot-write.txt"

echo "package: $passed passed, $failed failed"
[ "$failed" = 0 ]
