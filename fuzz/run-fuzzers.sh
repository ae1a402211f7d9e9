#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`: clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for a fixed time from its seed corpus. Any crash, sanitizer report or failed check fails the run.
#   fuzz/run-fuzzers.sh [build-dir] [seconds-per-target]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build/fuzz}
seconds=${2:-7}

cmake --preset fuzz -S "$source_dir" -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target fuzz-targets -j"$(nproc)"

artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for target in "$build_dir"/bin/fuzz-*; do
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "$source_dir/fuzz/corpus/$name" ]; then
    cp "$source_dir/fuzz/corpus/$name"/* "$corpus"/
  fi
  echo "== $name (${seconds}s)"
  if ! (cd "$work" && "$target" -dict="$source_dir/fuzz/text.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -artifact_prefix="$artifacts/$name-" \
          -print_final_stats=0 "$corpus" >"$work/$name.log" 2>&1); then
    tail -n 40 "$work/$name.log"
    echo "!! $name failed (input kept in $artifacts)"
    failed=1
  else
    grep -E '^(#[0-9]+ +DONE|Done )' "$work/$name.log" | tail -n 1 || true
  fi
done
exit "$failed"
