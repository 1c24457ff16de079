#!/bin/bash
# SPDX-License-Identifier: MIT
# Plays a replay script on a level and measures how often the moon is in view:
# the share of game frames whose 960 x 640 view shows some of the moon's image.
# The image stands on the bottom-left corner of its "k" tile and reaches up and
# right of it by its size, read from the PNG.
#
# usage: moon_in_view.sh REPLAY DATA_DIR SCRIPT [MIN_PERCENT]
# Prints the share; with MIN_PERCENT, fails when the share is below it.
set -u
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
    echo "usage: $0 REPLAY DATA_DIR SCRIPT [MIN_PERCENT]" >&2
    exit 2
fi
replay=$1 data=$2 script=$3 min=${4:-0}
case $script in /*) ;; *) script=$PWD/$script ;; esac

# Width and height: the two big-endian words after "IHDR".
read -r img_w img_h < <(od -An -tu1 -j16 -N8 "$data/sprites/moon_idle.png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')

trace=$(cd "$data" && "$replay" "$script") || { echo "FAIL: $replay failed" >&2; exit 1; }

# Sky rectangles from the level (lines trimmed as the loader does), then the frames.
{
    tr -d '\r' < "$data/map.txt" | awk -v w="$img_w" -v h="$img_h" '
        { sub(/^[ \t]+/, ""); n = split($0, c, "")
          for (i = 1; i <= n; i++) if (c[i] == "k") print "sky", (i - 1) * 64, (NR) * 64 - h, w, h }'
    printf '%s\n' "$trace" | sed -n 's/.*"state": "game".*"camera": {"x": \(-\{0,1\}[0-9]*\), "y": \(-\{0,1\}[0-9]*\)}.*/view \1 \2/p'
} | awk -v min="$min" '
    $1 == "sky" { sx[++skies] = $2; sy[skies] = $3; sw[skies] = $4; sh[skies] = $5; next }
    $1 == "view" {
        frames++
        for (i = 1; i <= skies; i++)
            if ($2 < sx[i] + sw[i] && sx[i] < $2 + 960 && $3 < sy[i] + sh[i] && sy[i] < $3 + 640) { seen++; break }
    }
    END {
        share = frames ? 100 * seen / frames : 0
        printf "sky in view in %d of %d game frames (%.1f %%), %d sky tiles\n", seen, frames, share, skies
        exit (share < min) ? 1 : 0
    }'
