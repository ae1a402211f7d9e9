#!/usr/bin/env bash
# fuzz/run-fuzzers.sh with a build folder given relative to where it is started, over stand-in targets
# that answer as libFuzzer does: one that ends well, one that finds a crash and writes the input to its
# artifact prefix, one that fails before it runs any input. The summary must name only the input that
# was really written.
set -u
runner=$1
work=$2/fuzz-runner
rm -rf "$work" && mkdir -p "$work/rel/bin" && cd "$work"

target() { # name, what it does after its statistics
  cat > "rel/bin/$1" <<SCRIPT
#!/usr/bin/env bash
for argument; do case \$argument in -artifact_prefix=*) prefix=\${argument#-artifact_prefix=} ;; esac; done
echo "#100	DONE   cov: 12 ft: 34 corp: 5/60b exec/s: 100 rss: 30Mb"
echo "stat::number_of_executed_units: 100"
$2
SCRIPT
  chmod +x "rel/bin/$1"
}
target fuzz-good 'exit 0'
target fuzz-crash 'printf x > "${prefix}crash-0001"; echo "==1==ERROR: AddressSanitizer"; exit 1'
target fuzz-broken 'echo "INFO: cannot open the corpus"; exit 1'

output=$(bash "$runner" --no-build rel 1 2>&1)
status=$?
echo "$output"

failures=0
check() { # description, pattern that must (1) or must not (0) be in the output
  if grep -qE -- "$3" <<<"$output"; then found=1; else found=0; fi
  if [ "$found" != "$2" ]; then
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}
check "the good target's figures" 1 '^== fuzz-good +executions=100 coverage=12 features=34 corpus=5 crashes=0$'
check "the crash names its kept input" 1 "fuzz-crash failed; the input that failed it is kept: $work/rel/fuzz-artifacts/fuzz-crash-crash-0001"
check "the broken target kept nothing" 1 'fuzz-broken failed before it found an input \(no input was kept'
check "no input claimed for the broken target" 0 'fuzz-broken failed; the input'
[ "$status" = 1 ] || { echo "FAILED: exit code $status, not 1"; failures=$((failures + 1)); }
exit $((failures > 0))
