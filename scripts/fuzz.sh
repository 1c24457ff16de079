#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 45),
# starting from the committed seeds in tests/fuzz/corpus. Fails on any
# finding; the input that found it is left in build-fuzz/findings.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      TARGET: level, script, step, sealed
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-45}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(level script step sealed)

build="$here/build-fuzz"
cmake -S "$here/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-2}" >/dev/null

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$build/findings"
status=0
for target in "${targets[@]}"; do
  # The run grows a corpus of its own; the committed seeds stay as they are.
  # The level loader starts from the tests' own levels as well.
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  seeds=("$here/tests/fuzz/corpus/$target")
  [ "$target" = level ] && seeds+=("$here/tests/fixtures")
  log="$build/$target.log"
  echo "=== fuzzing $target for ${seconds}s"
  if "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
       -artifact_prefix="$build/findings/$target-" -print_final_stats=1 \
       "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^Done" "$log" || true
  else
    echo "fuzzing $target found a fault:"
    tail -n 60 "$log"
    status=1
  fi
done
exit $status
