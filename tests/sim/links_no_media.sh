#!/bin/bash
# SPDX-License-Identifier: MIT
# Fails when a program that only simulates (the solver, the simulation's
# tests) needs any SDL library, SDL2_image, SDL2_ttf or SDL2_mixer, or names
# a symbol of one: the simulation would then be reaching for a window, an
# image, a font or a sound. Fails too when a source of the core or the
# simulation includes any SDL header: presses reach the simulation in the
# game's own terms, never as a device's events.
#
# usage: links_no_media.sh PROGRAM...
set -u
status=0
src=$(cd "$(dirname "$0")/../../src" && pwd)
sdl=$(grep -rlE '^\s*#\s*include\s*[<"](SDL2/)?SDL' "$src/core" "$src/sim" || true)
if [ -n "$sdl" ]; then
    echo "FAIL: SDL's headers included by $(echo $sdl)" >&2
    status=1
fi
for program in "$@"; do
    needed=$(readelf -d "$program" | awk '/NEEDED/ { print $5 }' | tr -d '[]')
    media=$(echo "$needed" | grep -iE 'SDL|png|freetype|harfbuzz|mpg123|ogg|vorbis|opus' || true)
    if [ -n "$media" ]; then
        echo "FAIL: $(basename "$program") needs $(echo $media)" >&2
        status=1
    fi
    calls=$(nm -D --undefined-only "$program" | awk '{ print $NF }' | grep -E '^(SDL|IMG|TTF|Mix)_' || true)
    if [ -n "$calls" ]; then
        echo "FAIL: $(basename "$program") calls $(echo $calls | head -c 300)" >&2
        status=1
    fi
    [ $status -eq 0 ] && echo "ok: $(basename "$program") links no media library"
done
exit $status
