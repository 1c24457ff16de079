#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Browser build only: writes the notices of the third-party code linked into
# the WebAssembly game, each with its licence and copyright lines as its own
# source states them. Which parts are there is read from the symbols of what
# the link was given, not from a list kept by hand, so a library added to the
# link, or a decoder compiled out of one, changes the notices with it.
#   third-party-notices.sh DEPS_SRC OUTPUT LINKED_FILE...
# DEPS_SRC holds the unpacked Debian source packages (see build-web.sh).
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: ${0##*/} DEPS_SRC OUTPUT LINKED_FILE..." >&2
  exit 2
fi
src=$1 output=$2
shift 2
export LC_ALL=C

symbols=$(llvm-nm --defined-only "$@" | sort -u)
links() { grep -q -- "$1" <<<"$symbols"; }
# The unpacked tree of a source package, named with its version.
tree() { find "$src/$1" -mindepth 1 -maxdepth 1 -type d | head -n1; }
# A file's lines from the first matching $2 to the end, or to $3.
lines_from() { awk -v from="$2" -v to="${3:-}" 'index($0, from) { on = 1 } on { print } on && to != "" && index($0, to) { exit }' "$1"; }

heading() {
  printf '\n%s\n%s\n%s\n\n' "========================================================================" "$1" \
    "========================================================================"
}
# One paragraph of a Debian copyright file (DEP-5) whose first line is $2,
# as plain text.
dep5_licence() {
  awk -v first="$2" 'BEGIN { RS = "" } { split($0, l, "\n"); if (l[1] == first && l[2] != "") { print; exit } }' "$1" |
    tail -n +2 | sed -E 's/^ \.$//; s/^ //'
}

{
  echo "Third-party code in the browser build of Orvellin (orvellin.wasm, orvellin-editor.wasm)"
  echo
  echo "The game's own code is under the MIT licence (LICENSE); its font, DejaVu Sans"
  echo "Bold, under the Bitstream Vera and Arev licences (LICENSE-DejaVu.txt). The"
  echo "game links the following, each under its own licence, given in full below."

  if links ' SDL_Init$'; then
    heading "SDL2 ($(basename "$(tree libsdl2)")): windows, input, sound output"
    cat "$(tree libsdl2)/LICENSE.txt"
  fi
  if links ' IMG_Load$'; then
    heading "SDL2_image ($(basename "$(tree libsdl2-image)")): reading and writing pictures"
    cat "$(tree libsdl2-image)/LICENSE.txt"
  fi
  if links ' stbi_'; then
    heading "stb_image (in SDL2_image): PNG decoding"
    lines_from "$(tree libsdl2-image)/stb_image.h" "This software is available under 2 licenses" | grep -v '^\*/$'
  fi
  if links ' tdefl_'; then
    heading "miniz (in SDL2_image): PNG encoding"
    lines_from "$(tree libsdl2-image)/miniz.h" "This is free and unencumbered software" "unlicense.org" | sed -E 's/^  //'
  fi
  if links ' Mix_OpenAudio$'; then
    heading "SDL2_mixer ($(basename "$(tree libsdl2-mixer)")): music"
    cat "$(tree libsdl2-mixer)/LICENSE.txt"
  fi
  if links ' drmp3'; then
    heading "dr_mp3 (in SDL2_mixer): MP3 decoding"
    lines_from "$(find "$(tree libsdl2-mixer)" -name dr_mp3.h | head -n1)" "This software is available as a choice" |
      grep -v '^\*/$'
  fi
  if links ' TTF_Init$'; then
    heading "SDL2_ttf ($(basename "$(tree libsdl2-ttf)")): text"
    cat "$(tree libsdl2-ttf)/LICENSE.txt"
  fi
  if links ' FT_Init_FreeType$'; then
    heading "FreeType ($(basename "$(tree freetype)")): font rendering, under the FreeType License (FTL)"
    echo "Portions of this software are copyright (C) The FreeType Project"
    echo "(https://freetype.org). All rights reserved."
    echo
    cat "$(tree freetype)/docs/FTL.TXT"
  fi
  if links ' hb_buffer_create$'; then
    heading "HarfBuzz ($(basename "$(tree harfbuzz)")): text shaping"
    cat "$(tree harfbuzz)/COPYING"
  fi
  if links 'nlohmann'; then
    heading "JSON for Modern C++ (nlohmann-json): the replay driver's trace"
    sed -n 's|^// SPDX-FileCopyrightText: |Copyright (c) |p' /usr/include/nlohmann/json.hpp
    echo
    dep5_licence /usr/share/doc/nlohmann-json3-dev/copyright "License: Expat"
  fi
  version=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"' || true)
  heading "Emscripten ${version}: the JavaScript runtime and the C and C++ libraries it compiles in"
  # The copyright lines of its first stanza, the one for all its files.
  awk '/^Copyright:/ { on = 1; next } on && /^[A-Z]/ { done = 1 } on && !done' /usr/share/doc/emscripten/copyright |
    sed -E 's/^ +/Copyright (c) /' 
  echo "Emscripten is available under the MIT licence or the University of"
  echo "Illinois/NCSA Open Source License; the MIT licence is taken here:"
  echo
  dep5_licence /usr/share/doc/emscripten/copyright "License: Expat"
  heading "musl libc (in Emscripten): the C library"
  cat /usr/share/emscripten/system/lib/libc/musl/COPYRIGHT
} >"$output"
