#!/bin/bash
# SPDX-License-Identifier: MIT
# Replays every case of cases.txt and compares the SHA-256 of its whole trace
# (standard output, exit status and the pictures of its `shot` lines) with
# traces.sha256. Any change to the
# simulation or the trace shows up here as a changed hash.
#
# usage: golden.sh REPLAY DATA_DIR            compare
#        golden.sh REPLAY DATA_DIR --update   write traces.sha256 anew
#        golden.sh REPLAY DATA_DIR --show NAME  print one case's trace
set -u
if [ $# -lt 2 ]; then
    echo "usage: $0 REPLAY DATA_DIR [--update | --show NAME]" >&2
    exit 2
fi
replay=$1 data=$2 mode=${3:-compare} only=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
tests=$(dirname "$here")
sums=$here/traces.sha256
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A resource directory of the shipped data with the case's own level.
lay_out() {
    local dir=$scratch/$1 level=$2
    mkdir -p "$dir"
    for sub in sprites soundtrack fonts; do ln -s "$data/$sub" "$dir/$sub"; done
    if [ "$level" = - ]; then cp "$data/map.txt" "$dir/map.txt"; else cp "$tests/$level" "$dir/map.txt"; fi
    echo "$dir"
}

# The trace, the exit status and the pictures its `shot` lines saved.
trace_of() {
    local dir
    dir=$(lay_out "$1" "$2")
    (cd "$dir" && "$replay" "$tests/$3" 2>/dev/null; echo "exit $?")
    (cd "$dir" && for shot in $(ls -- *.png 2>/dev/null | sort); do echo "shot $shot $(sha256sum <"$shot")"; done)
}

fail=0
new=$scratch/new.sha256
: >"$new"
while read -r name level script; do
    case $name in ''|'#'*) continue ;; esac
    if [ "$mode" = --show ]; then
        [ "$name" = "$only" ] && trace_of "$name" "$level" "$script"
        continue
    fi
    sum=$(trace_of "$name" "$level" "$script" | sha256sum | cut -d' ' -f1)
    echo "$sum  $name" >>"$new"
    if [ "$mode" = compare ]; then
        want=$(awk -v n="$name" '$2 == n { print $1 }' "$sums")
        if [ "$sum" != "$want" ]; then
            echo "FAIL: $name: trace $sum, golden ${want:-missing}" >&2
            fail=1
        else
            echo "ok: $name"
        fi
    fi
done <"$here/cases.txt"

if [ "$mode" = --update ]; then
    cp "$new" "$sums"
    echo "wrote $sums"
fi
exit $fail
