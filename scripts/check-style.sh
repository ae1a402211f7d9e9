#!/usr/bin/env bash
# Checks that every C and C++ source of the tree is formatted by the tree's .clang-format, and runs
# clang-tidy (with the checks .clang-tidy names) over the product's folders and the tools'.
# Usage: scripts/check-style.sh [build folder with compile_commands.json, default build/linux]
#        scripts/check-style.sh --fix   (formats the tree in place instead of checking it)
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files -- '*.c' '*.cpp' '*.h')

if [ "${1:-}" = --fix ]; then
  changed=()
  for source in "${sources[@]}"; do
    if ! clang-format --dry-run --Werror "$source" > /dev/null 2>&1; then
      clang-format -i "$source"
      changed+=("$source")
    fi
  done
  echo "format: ${#sources[@]} files, ${#changed[@]} formatted now"
  [ ${#changed[@]} = 0 ] || printf '  %s\n' "${changed[@]}"
  exit 0
fi
build=${1:-build/linux}
status=0

unformatted=()
for source in "${sources[@]}"; do
  if ! clang-format --dry-run --Werror "$source" > /dev/null 2>&1; then
    unformatted+=("$source")
  fi
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not formatted by .clang-format (run: bash scripts/check-style.sh --fix):"
  printf '  %s\n' "${unformatted[@]}"
  status=1
else
  echo "format: ${#sources[@]} files, all formatted"
fi

if [ ! -f "$build/compile_commands.json" ]; then
  echo "clang-tidy: $build/compile_commands.json is missing (configure the linux preset first)"
  exit 1
fi
# The folders whose sources and headers clang-tidy checks: the product's layers and the tools. The
# tests follow the format, not the checks.
tidy_folders=(host platform shell commands dialogs plugin
  tools/trc-sim tools/raw-client tools/sample-project tools/icon-gen tools/host-sim)
folders=$(IFS='|'; echo "${tidy_folders[*]}")
tidy_log=$(mktemp)
if run-clang-tidy -p "$build" -j "$(nproc)" -quiet -header-filter="^$PWD/($folders)/" \
  "^$PWD/($folders)/[^/]*(/[^/]*)?\.cpp\$" > "$tidy_log" 2>&1 &&
  ! grep -q 'warning:\|error:' "$tidy_log"; then
  echo "clang-tidy: ${#tidy_folders[@]} folders clean (${tidy_folders[*]})"
else
  sed 's/\x1b\[[0-9;]*m//g' "$tidy_log" | grep 'warning:\|error:' | sort -u
  echo "clang-tidy: findings above"
  status=1
fi
rm -f "$tidy_log"

# The product's includes: named from the tree's root, pointing down the layers, never in a loop.
python3 scripts/check-layers.py || status=1
exit $status
