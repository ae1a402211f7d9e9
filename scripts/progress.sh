# Sourced by the demo and the test command: one line per phase with its elapsed time, and builds whose
# progress shows while their full output goes to a log.
# verbose=1 before sourcing passes every line of the builds through.

verbose=${verbose:-0}
phase_name=
phase_start=0

now() { date +%s.%N; }

# phase <name>: ends the phase under way (printing its time) and starts the next one.
phase() {
  phase_end
  phase_name=$1
  phase_start=$(now)
  echo "== $phase_name ..."
}

phase_end() {
  [ -n "$phase_name" ] || return 0
  awk -v name="$phase_name" -v start="$phase_start" -v end="$(now)" \
    'BEGIN { printf "== %s: done in %.1f s\n", name, end - start }'

  phase_name=
}

# build_quietly <log file> <command...>: runs a build with its output in the log; shows the build
# tool's progress as a line each tenth of the way ([n/N] lines), and the log's tail if it fails.
build_quietly() {
  local log=$1
  shift
  if [ "$verbose" = 1 ]; then
    "$@" 2>&1 | tee "$log"
    return "${PIPESTATUS[0]}"
  fi
  echo "   build output: ${log#"$PWD"/}"
  set +e
  "$@" > "$log" 2>&1 &
  local pid=$! shown=-1
  while kill -0 "$pid" 2>/dev/null; do
    local last
    last=$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1)
    if [ -n "$last" ]; then
      local done_steps=${last#[} total
      total=${done_steps#*/}
      total=${total%]}
      done_steps=${done_steps%/*}
      local tenth=$((done_steps * 10 / total))
      if [ "$tenth" -gt "$shown" ]; then
        shown=$tenth
        echo "   $last $((tenth * 10))%"
      fi
    fi
    sleep 0.5
  done
  wait "$pid"
  local status=$?
  set -e
  if [ $status != 0 ]; then
    tail -n 40 "$log"
    echo "!! the build failed; its whole output is in $log"
  fi
  return $status
}
