#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then builds and runs every test twice: a plain
# build, and one under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" --tests

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
jobs="$(nproc)"

status=0
for variant in plain sanitize; do
  dir="$here/build-test-$variant"
  sanitize=OFF
  [ "$variant" = sanitize ] && sanitize=ON
  echo "=== $variant build"
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLIN_SANITIZE="$sanitize" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "=== $variant tests"
  (cd "$dir" && ctest --output-on-failure -j"$jobs") || status=1
done

# Hostile input, kept hostile: the fuzz targets for a short while each, when
# clang is there to build them, and a short soak of the sanitizer build.
if command -v clang++ >/dev/null; then
  echo "=== fuzzing"
  "$here/scripts/fuzz.sh" "${ORVELLIN_FUZZ_SECONDS:-45}" || status=1
fi
# The browser build, proven the same game as the plain build's.
echo "=== web"
"$here/web/test/run.sh" "$here/build-test-plain/orvellin-replay" || status=1
echo "=== soak"
"$here/scripts/soak.sh" "${ORVELLIN_SOAK_FRAMES:-100000}" || status=1
exit $status
