#!/bin/bash
# SPDX-License-Identifier: MIT
# The game's CPU in play under Xvfb at each way of showing its picture: 1x in
# its own 960x640 window, 2x in a 1920x1280 window, and full screen on a
# 1920x1080 display (a window manager grants it; the picture stays 1x there,
# centred on black). Ten seconds each; asserts nothing, as wall times on a
# shared machine vary. Needs Xvfb, xdotool, bc and matchbox-window-manager.
#
# usage: bench/scaled.sh GAME DATA_DIR
set -euo pipefail
game=$1 data=$2
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

measure() {
    local display=$1 screen=$2 mode=$3 xvfb wm= game_pid window t0 c0 t1 c1
    Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp -ardelay 60000 -arinterval 60000 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    export DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    if [ "$mode" = full ]; then
        matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
        wm=$!
        sleep 1
    fi
    (cd "$data" && exec "$game") &
    game_pid=$!
    window=$(xdotool search --sync --name '^Orvellin$' | head -1)
    sleep 1
    xdotool key Return
    case $mode in
    2x) xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1280 ;;
    full) xdotool key F11 ;;
    esac
    sleep 2
    t0=$(date +%s.%N) c0=$(cpu_ticks $game_pid)
    sleep 10
    t1=$(date +%s.%N) c1=$(cpu_ticks $game_pid)
    echo "$mode on a $screen display: $(echo "scale=1; ($c1 - $c0) * 100 / $(getconf CLK_TCK) / ($t1 - $t0)" | bc) % of a core"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm"
    kill "$xvfb"
}

measure :91 1280x800 1x
measure :92 2560x1440 2x
measure :93 1920x1080 full
