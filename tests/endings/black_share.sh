#!/bin/bash
# SPDX-License-Identifier: MIT
# Plays a replay script on a level and checks that the view above the HUD is
# never a black void: pictures are taken every EVERY frames along the route,
# at its last frame (the end screen, where the route reaches it) and on the
# title screen, and in each the share of pure-black pixels in the top 520 rows
# must be at most MAX_PERCENT.
#
# usage: black_share.sh REPLAY BLACK_SHARE DATA_DIR SCRIPT MAX_PERCENT [EVERY]
#   BLACK_SHARE  the program that measures the pictures (black_share.cpp)
set -u
if [ $# -lt 5 ] || [ $# -gt 6 ]; then
    echo "usage: $0 REPLAY BLACK_SHARE DATA_DIR SCRIPT MAX_PERCENT [EVERY]" >&2
    exit 2
fi
replay=$1 measure=$2 data=$3 script=$4 max=$5 every=${6:-150}
case $script in /*) ;; *) script=$PWD/$script ;; esac
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT

# The script with its frame counts cut at every multiple of EVERY and a shot
# there; held keys and queued presses carry over a cut unchanged.
awk -v every="$every" -v dir="$shots" '
    /^[ \t]*frames[ \t]+[0-9]+[ \t]*$/ {
        n = $2
        while (n > 0) {
            step = every - done % every
            if (step > n) step = n
            print "frames " step
            done += step; n -= step
            if (done % every == 0) printf "shot %s/route_%06d.png\n", dir, done
        }
        next
    }
    { print }
    END { printf "shot %s/route_last.png\n", dir }' "$script" >"$shots/script.txt"

(cd "$data" && "$replay" --last "$shots/script.txt" >/dev/null) || { echo "FAIL: $replay failed on the route" >&2; exit 1; }
(cd "$data" && printf 'frames 1\nshot %s/title.png\n' "$shots" | "$replay" --last - >/dev/null) ||
    { echo "FAIL: $replay failed on the title" >&2; exit 1; }
"$measure" "$max" 520 "$shots"/*.png
