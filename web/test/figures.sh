#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Browser build only: the figures the README gives for the page, measured in
# one run: the site's transfer size (gzip, as a static host sends it) with
# each part's share, and the cost of a WebAssembly frame against a native one
# (the replay driver under Node against the native driver, same script).
#
# usage: web/test/figures.sh NATIVE_REPLAY [FRAMES]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$(realpath "${1:?usage: figures.sh NATIVE_REPLAY [FRAMES]}")
frames=${2:-2000}
web=$root/build-web/orvellin-replay
site=$root/build-web/site

total=0
declare -A size
for file in "$site"/*; do
    n=$(gzip -9 -c "$file" | wc -c)
    size[$(basename "$file")]=$n
    total=$((total + n))
done
echo "site: $total bytes gzip ($(awk -v t=$total 'BEGIN { printf "%.2f", t / 1048576 }') MB)"
for name in $(for k in "${!size[@]}"; do echo "${size[$k]} $k"; done | sort -rn | cut -d' ' -f2); do
    awk -v n="${size[$name]}" -v t=$total -v f="$name" 'BEGIN { printf "  %-20s %9d bytes  %5.1f %%\n", f, n, 100 * n / t }'
done

# CPU seconds of a replay; the cost of FRAMES frames is the difference
# between a FRAMES-frame run and a one-frame run (start-up cancels out).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for sub in sprites soundtrack fonts map.txt; do ln -s "$root/data/$sub" "$scratch/$sub"; done
printf 'press return\nframes 1\n' >"$scratch/one.txt"
printf 'press return\nframes 1\nhold d\nframes 200\nhold a w\nframes %d\n' $((frames - 201)) >"$scratch/long.txt"
cpu() {
    (cd "$scratch" && /usr/bin/time -f '%U %S' "$@" >/dev/null 2>"$scratch/time") || true
    tail -n1 "$scratch/time" | awk '{ print $1 + $2 }'
}
n_long=$(cpu "$native" --last long.txt) n_one=$(cpu "$native" --last one.txt)
w_long=$(cpu "$web" --last long.txt) w_one=$(cpu "$web" --last one.txt)
awk -v nl="$n_long" -v no="$n_one" -v wl="$w_long" -v wo="$w_one" -v f="$frames" 'BEGIN {
    n = (nl - no) / (f - 1) * 1000; w = (wl - wo) / (f - 1) * 1000
    printf "frame cost over %d frames: native %.3f ms, WebAssembly %.3f ms, ratio %.2f\n", f, n, w, w / n
    printf "start-up: native %.2f s, WebAssembly %.2f s\n", no, wo
}'
