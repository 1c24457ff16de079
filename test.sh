#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then builds and runs every test twice: a plain
# build, and one under AddressSanitizer and UndefinedBehaviorSanitizer; then
# the fuzz targets, the browser build and a soak. Ends with a line a stage.
#
# usage: ./test.sh           everything (CI runs this)
#        ./test.sh quick     the plain build, built where it was built before,
#                            and every test but the slow labels (package,
#                            licences): about a minute once a first build exists
# ORVELLIN_NO_INSTALL=1 skips installing packages (they must be there).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mode="${1:-full}"
case $mode in full|quick) ;; *) echo "usage: $0 [quick]" >&2; exit 2 ;; esac
[ -n "${ORVELLIN_NO_INSTALL:-}" ] || "$here/scripts/install-deps.sh" --tests

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
jobs="$(nproc)"

status=0
summary=()
# stage NAME COMMAND...: runs one stage, notes how it went and how long it took.
stage() {
  local name=$1 began=$SECONDS
  shift
  echo "=== $name"
  if "$@"; then
    summary+=("passed  $name ($((SECONDS - began)) s)")
  else
    summary+=("FAILED  $name ($((SECONDS - began)) s)")
    status=1
  fi
}

build() {
  local dir=$1 sanitize=$2
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLIN_SANITIZE="$sanitize" >/dev/null &&
    cmake --build "$dir" -j"$jobs"
}

run_tests() {
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@")
}

if [ "$mode" = quick ]; then
  stage "plain build" build "$here/build-test-plain" OFF
  stage "plain tests (quick)" run_tests "$here/build-test-plain" -LE "^(package|licences)$"
else
  for variant in plain sanitize; do
    sanitize=OFF
    [ "$variant" = sanitize ] && sanitize=ON
    stage "$variant build" build "$here/build-test-$variant" "$sanitize"
    stage "$variant tests" run_tests "$here/build-test-$variant"
  done
  # Hostile input, kept hostile: the fuzz targets for a short while each, when
  # clang is there to build them.
  if command -v clang++ >/dev/null; then
    stage "fuzzing" "$here/scripts/fuzz.sh" "${ORVELLIN_FUZZ_SECONDS:-45}"
  fi
  # The browser build, proven the same game as the plain build's.
  stage "web" "$here/web/test/run.sh" "$here/build-test-plain/orvellin-replay"
  stage "soak" "$here/scripts/soak.sh" "${ORVELLIN_SOAK_FRAMES:-100000}"
fi

echo "=== summary"
printf '%s\n' "${summary[@]}"
exit $status
