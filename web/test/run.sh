#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Browser build only: builds the page and the WebAssembly replay driver, then
# proves them the same game as the native one: every golden case replayed
# under Node, then the page itself and the level editor in headless
# chromium. Prints how long the whole took, for CI's budget.
#
# usage: web/test/run.sh NATIVE_REPLAY
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$(realpath "${1:?usage: run.sh NATIVE_REPLAY}")
out=${ORVELLIN_WEB_BUILD:-$root/build-web}
began=$(date +%s)

"$root/scripts/build-web.sh"
built=$(date +%s)

status=0
echo "--- WebAssembly replay driver against the native one"
"$root/web/test/same_game.sh" "$native" "$out/orvellin-replay" || status=1

echo "--- the page in chromium"
# The driver, at the versions of the lock file; it drives Debian's chromium
# and downloads no browser of its own.
driver=$out/browser-test
mkdir -p "$driver"
if ! cmp -s "$root/web/test/package-lock.json" "$driver/package-lock.json" || [ ! -d "$driver/node_modules" ]; then
    cp "$root/web/test/package.json" "$root/web/test/package-lock.json" "$driver/"
    (cd "$driver" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
# Its checks in cases of Node's test runner that share one browser:
# node --test-name-pattern=WORDS runs the cases named alone.
NODE_PATH="$driver/node_modules" node --test-reporter=tap "$root/web/test/browser_test.js" "$out/site" "$native" "$out/browser-work" || status=1

echo "--- the page's fit of its picture in Node"
node "$root/web/test/page_fit_test.mjs" || status=1

echo "--- the level editor's document in Node"
node "$root/web/test/editor_level_test.mjs" || status=1

echo "--- the level editor in chromium"
# Its solver is held against the native one, built beside the replay driver;
# its cases, too, share one browser and each runs alone.
NODE_PATH="$driver/node_modules" node --test-reporter=tap "$root/web/test/editor_test.js" "$out/site" "$(dirname "$native")/orvellin-solve" \
    "$out/editor-work" || status=1

echo "web: build $((built - began)) s, tests $(($(date +%s) - built)) s"
exit $status
