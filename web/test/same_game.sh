#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Browser build only: plays every case of tests/golden/cases.txt with the
# native replay driver and with the WebAssembly one under Node, and demands
# the same trace byte for byte, the same exit status and, for every picture
# a `shot` line saves, the same pixels (the PNG bytes differ: another
# encoder writes them).
#
# usage: same_game.sh NATIVE_REPLAY WEB_REPLAY
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 NATIVE_REPLAY WEB_REPLAY" >&2
    exit 2
fi
native=$(realpath "$1") web=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
tests=$root/tests data=$root/data
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A resource directory of the shipped data with the case's own level, and
# its pack of levels if it has one.
lay_out() {
    local dir=$1 level=$2 pack=$3
    mkdir -p "$dir"
    for sub in sprites soundtrack fonts; do ln -s "$data/$sub" "$dir/$sub"; done
    if [ "$level" = - ]; then cp "$data/map.txt" "$dir/map.txt"; else cp "$tests/$level" "$dir/map.txt"; fi
    if [ -n "$pack" ]; then ln -s "$tests/$pack" "$dir/levels"; fi
}

fail=0 cases=0
while read -r name level script pack; do
    case $name in ''|'#'*) continue ;; esac
    cases=$((cases + 1))
    keep=()
    [ -n "$pack" ] && keep=(--save-dir save)
    for side in native web; do
        lay_out "$scratch/$name/$side" "$level" "$pack"
        (cd "$scratch/$name/$side" && "${!side}" "${keep[@]}" "$tests/$script" >trace 2>stderr; echo "exit $?" >>trace)
    done
    a=$scratch/$name/native b=$scratch/$name/web
    case_failed=0
    if ! cmp -s "$a/trace" "$b/trace"; then
        echo "FAIL: $name: the traces differ" >&2
        diff "$a/trace" "$b/trace" | head -n 6 >&2
        fail=1 case_failed=1
        continue
    fi
    shots=$(cd "$a" && ls -- *.png 2>/dev/null | sort)
    if [ "$shots" != "$(cd "$b" && ls -- *.png 2>/dev/null | sort)" ]; then
        echo "FAIL: $name: not the same pictures" >&2
        fail=1 case_failed=1
        continue
    fi
    for shot in $shots; do
        # Pixels differing; compare prints the count on stderr.
        differ=$(compare -metric AE "$a/$shot" "$b/$shot" null: 2>&1)
        if [ "$differ" != 0 ]; then
            echo "FAIL: $name: $shot: $differ pixels differ" >&2
            fail=1 case_failed=1
        fi
    done
    [ $case_failed = 0 ] && echo "ok: $name ($(grep -c '^{' "$a/trace") frames, $(echo $shots | wc -w) pictures)"
done <"$tests/golden/cases.txt"
[ $cases -gt 0 ] || { echo "FAIL: no cases" >&2; fail=1; }
exit $fail
