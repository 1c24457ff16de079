#!/bin/bash
# SPDX-License-Identifier: MIT
# Plays a replay script on a level and checks that the view above the HUD is
# never a black void: the window is measured every EVERY frames along the
# route, at its last frame (the end screen, where the route reaches it) and on
# the title screen, and in each the share of pure-black pixels in the top 520
# rows must be at most MAX_PERCENT.
#
# usage: black_share.sh BLACK_SHARE DATA_DIR SCRIPT MAX_PERCENT [EVERY]
#   BLACK_SHARE  the program that plays and measures (black_share.cpp)
set -u
if [ $# -lt 4 ] || [ $# -gt 5 ]; then
    echo "usage: $0 BLACK_SHARE DATA_DIR SCRIPT MAX_PERCENT [EVERY]" >&2
    exit 2
fi
measure=$1 data=$2 script=$3 max=$4 every=${5:-150}
case $script in /*) ;; *) script=$PWD/$script ;; esac
exec "$measure" "$data" "$script" "$max" 520 "$every"
