#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`: clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# them side by side for a fixed time each from their seed corpora. Prints, per target, the executions,
# the coverage reached and the corpus size; any crash, sanitizer report or failed check fails the run.
#   fuzz/run-fuzzers.sh [--no-build] [build-dir] [seconds-per-target]
# --no-build runs the targets already built in the folder. The long run: fuzz/run-fuzzers.sh build/fuzz 600
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=1
if [ "${1:-}" = --no-build ]; then
  build=0
  shift
fi
build_dir=${1:-$source_dir/build/fuzz}
seconds=${2:-7}
# Each target runs in a folder of its own, so a relative build folder must be made absolute first.
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

if [ $build = 1 ]; then
  cmake --preset fuzz -S "$source_dir" -B "$build_dir" >/dev/null
  cmake --build "$build_dir" --target fuzz-targets -j"$(nproc)"
fi

artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Inputs written after this mark are this run's.
touch "$work/start"

run_target() {
  local target=$1 name corpus
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "$source_dir/fuzz/corpus/$name" ]; then
    cp "$source_dir/fuzz/corpus/$name"/* "$corpus"/
  fi
  (cd "$work" && "$target" -dict="$source_dir/fuzz/text.dict" -max_total_time="$seconds" -timeout=10 \
     -rss_limit_mb=2048 -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$corpus" \
     >"$work/$name.log" 2>&1)
}

names=()
pids=()
for target in "$build_dir"/bin/fuzz-*; do
  [ -x "$target" ] || continue
  names+=("$(basename "$target")")
  run_target "$target" &
  pids+=($!)
done
if [ ${#names[@]} = 0 ]; then
  echo "!! no fuzz targets in $build_dir/bin"
  exit 1
fi
echo "running ${#names[@]} fuzz targets side by side for ${seconds}s each"

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log="$work/$name.log"
  if ! wait "${pids[$i]}"; then
    tail -n 40 "$log"
    kept=$(find "$artifacts" -maxdepth 1 -type f -name "$name-*" -newer "$work/start" | sort)
    if [ -n "$kept" ]; then
      echo "!! $name failed; the input that failed it is kept:" $kept
    else
      echo "!! $name failed before it found an input (no input was kept; its output is above)"
    fi
    failed=1
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  units=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$done_line")
  printf '== %-24s executions=%s coverage=%s features=%s corpus=%s crashes=0\n' \
    "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${units:-?}"
done
exit "$failed"
