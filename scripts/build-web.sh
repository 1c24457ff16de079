#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game for the browser (WebAssembly) with Debian's emscripten:
# build-web/site/ (index.html, orvellin.js, orvellin.wasm, orvellin.data),
# build-web/orvellin-web.zip (the site, index.html at its root, for any static
# host) and build-web/orvellin-replay (the replay driver under Node).
#
# emscripten's own ports come from the network and its cache is frozen, so
# SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, FreeType and HarfBuzz are built from
# Debian's source packages of the versions the native game links. They are
# kept in build-web/deps; a second run skips them.
#
# usage: scripts/build-web.sh [deps]    (deps: stop after the libraries)
# ORVELLIN_WEB_BUILD names another build folder than build-web.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${ORVELLIN_WEB_BUILD:-$here/build-web}"
deps="$out/deps"
prefix="$deps/prefix"
jobs="${ORVELLIN_JOBS:-$(nproc)}"
# The machines' node is not Debian's: emcc's optimiser finds acorn only here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# emcc's checks of its own cache and of the tools take time on every call.
export EMCC_SKIP_SANITY_CHECK=1

for tool in emcc emcmake node; do
    command -v "$tool" >/dev/null || { echo "build-web: $tool is missing; run scripts/install-deps.sh --tests" >&2; exit 1; }
done
mkdir -p "$deps/src" "$prefix"

# --- Sources: Debian's, through a deb-src twin of the archive's entry.
packages=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype harfbuzz)
# The binary package whose installed version names the source to fetch: the
# version the native game links, not whatever the archive has by now.
declare -A installed=([libsdl2]=libsdl2-dev [libsdl2-image]=libsdl2-image-dev [libsdl2-mixer]=libsdl2-mixer-dev
                      [libsdl2-ttf]=libsdl2-ttf-dev [freetype]=libfreetype6 [harfbuzz]=libharfbuzz0b)
fetch_sources() {
    local missing=()
    for p in "${packages[@]}"; do
        [ -e "$deps/src/$p.done" ] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    if ! apt-get source --print-uris "${missing[0]}" >/dev/null 2>&1; then
        local twin=/etc/apt/sources.list.d/orvellin-deb-src.sources
        echo "build-web: adding $twin"
        sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types:.*/Types: deb-src/' |
            $sudo tee "$twin" >/dev/null
        $sudo apt-get update -qq
    fi
    (
        cd "$deps/src"
        for p in "${missing[@]}"; do
            rm -rf "$p"
            mkdir "$p"
            local version
            version=$(dpkg-query -W -f='${source:Version}' "${installed[$p]}" 2>/dev/null || true)
            (cd "$p" && apt-get source -qq "$p${version:+=$version}" >/dev/null)
            touch "$p.done"
        done
    )
}
fetch_sources
# The unpacked tree of a source package (with Debian's patches applied).
srcdir() { find "$deps/src/$1" -mindepth 1 -maxdepth 1 -type d | head -n1; }

# Asserts off, as in the native release build, and no path of this machine in
# what ships: their messages would name the sources' absolute paths.
# With bulk memory, as the game's own objects: a copy in SDL (a blit's opaque
# run) is one instruction, not a call out to JavaScript.
em_cflags=(-O2 -DNDEBUG -mbulk-memory "-ffile-prefix-map=$deps=deps")
# The small libraries below are made again when these flags change.
if [ "$(cat "$prefix/.cflags" 2>/dev/null)" != "${em_cflags[*]}" ]; then
    rm -f "$prefix"/lib/lib{harfbuzz,SDL2_ttf,SDL2_image,SDL2_mixer}.a
fi

# --- SDL2: its own CMake build (configure alone runs the compiler and Node for
# every check: minutes, so a configured build folder is kept). With one patch
# of two places where x86 builds take their own routines: a partly
# transparent pixel (the edges of the text) is blended there with MMX, whose
# rounding the portable routine is given, so the browser's pictures are the
# native game's to the last bit; and a surface is cleared with SSE, which
# WebAssembly's 128-bit stores match in speed (it was most of a frame). And
# the page's window surface takes the native drivers' pixel format, so that
# SDL blends onto it with the same routine (another format has its own
# rounding); its copy to the canvas swaps red and blue instead.
# A changed patch unpacks the source again from its .dsc before it applies.
s=$(srcdir libsdl2)
patch_sum=$(sha256sum <"$here/web/sdl2-like-x86.patch" | cut -d' ' -f1)
if [ -e "$s/.orvellin-patched" ] && [ "$(cat "$s/.orvellin-patched")" != "$patch_sum" ]; then
    rm -rf "$s"
    (cd "$deps/src/libsdl2" && dpkg-source --no-check -x ./*.dsc >/dev/null)
    s=$(srcdir libsdl2)
fi
if [ ! -e "$s/.orvellin-patched" ]; then
    patch -d "$s" -p1 --forward --quiet <"$here/web/sdl2-like-x86.patch"
    echo "$patch_sum" >"$s/.orvellin-patched"
    rm -f "$prefix/lib/libSDL2.a"
fi
# SDL configured with other flags is configured and made again.
sdl_flags=-mbulk-memory
if [ "$(cat "$deps/build-sdl2/.orvellin-flags" 2>/dev/null)" != "$sdl_flags" ]; then
    rm -rf "$deps/build-sdl2" "$prefix/lib/libSDL2.a"
fi
if [ ! -e "$prefix/lib/libSDL2.a" ]; then
    if [ ! -e "$deps/build-sdl2/CMakeCache.txt" ]; then
        rm -rf "$deps/build-sdl2"
        emcmake cmake -S "$s" -B "$deps/build-sdl2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DCMAKE_C_FLAGS="$sdl_flags" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$deps/sdl2.log" ||
            { cat "$deps/sdl2.log" >&2; exit 1; }
        echo "$sdl_flags" >"$deps/build-sdl2/.orvellin-flags"
    fi
    cmake --build "$deps/build-sdl2" -j"$jobs" >>"$deps/sdl2.log"
    cmake --install "$deps/build-sdl2" >>"$deps/sdl2.log"
fi

# --- FreeType as Debian configures it (subpixel rendering on by its patch), without
# the compressed-font and colour-glyph helpers the game's font does not use.
if [ ! -e "$prefix/lib/libfreetype.a" ]; then
    s=$(srcdir freetype)
    rm -rf "$deps/build-freetype"
    emcmake cmake -S "$s" -B "$deps/build-freetype" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$deps/freetype.log"
    cmake --build "$deps/build-freetype" -j"$jobs" >>"$deps/freetype.log"
    cmake --install "$deps/build-freetype" >>"$deps/freetype.log"
fi

# Compiles the C or C++ files given after "--" into one static library: the
# small libraries' own build systems would spend longer on their checks.
static_lib() {
    local name=$1; shift
    local flags=()
    while [ "$1" != -- ]; do flags+=("$1"); shift; done
    shift
    local objs="$deps/obj-$name"
    rm -rf "$objs"; mkdir -p "$objs"
    local pids=() i=0
    for file in "$@"; do
        local cc=emcc
        case $file in *.cc|*.cpp) cc=em++ ;; esac
        "$cc" "${em_cflags[@]}" "${flags[@]}" -c "$file" -o "$objs/$i.o" &
        pids+=($!)
        i=$((i + 1))
        if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
    done
    for pid in "${pids[@]}"; do wait "$pid"; done
    emar rcs "$prefix/lib/lib$name.a" "$objs"/*.o
}

# --- HarfBuzz: the native SDL2_ttf shapes its lines with it (kerning), so the
# browser's must too for the same text widths and pixels.
if [ ! -e "$prefix/lib/libharfbuzz.a" ]; then
    s=$(srcdir harfbuzz)
    static_lib harfbuzz -DHAVE_FREETYPE=1 -I"$prefix/include/freetype2" -fno-exceptions -fno-rtti -- "$s/src/harfbuzz.cc"
    mkdir -p "$prefix/include/harfbuzz"
    cp "$s"/src/hb*.h "$prefix/include/harfbuzz/"
fi

sdl_inc=(-I"$prefix/include/SDL2")
if [ ! -e "$prefix/lib/libSDL2_ttf.a" ]; then
    s=$(srcdir libsdl2-ttf)
    static_lib SDL2_ttf "${sdl_inc[@]}" -I"$prefix/include/freetype2" -I"$prefix/include/harfbuzz" \
        -DTTF_USE_HARFBUZZ=1 -- "$s/SDL_ttf.c"
    cp "$s/SDL_ttf.h" "$prefix/include/SDL2/"
fi

# SDL2_image reads PNG with its own stb_image and writes it with its own miniz:
# other bytes than libpng's, the same pixels.
if [ ! -e "$prefix/lib/libSDL2_image.a" ]; then
    s=$(srcdir libsdl2-image)
    static_lib SDL2_image "${sdl_inc[@]}" -DLOAD_PNG -DUSE_STBIMAGE -DSDL_IMAGE_SAVE_PNG=1 -- \
        $(ls "$s"/IMG*.c | grep -v IMG_WIC.c)
    cp "$s/SDL_image.h" "$prefix/include/SDL2/"
fi

# SDL2_mixer plays the MP3 tracks with its own dr_mp3.
if [ ! -e "$prefix/lib/libSDL2_mixer.a" ]; then
    s=$(srcdir libsdl2-mixer)
    static_lib SDL2_mixer "${sdl_inc[@]}" -I"$s/include" -I"$s/src" -I"$s/src/codecs" -DMUSIC_MP3_DRMP3 -- \
        "$s"/src/*.c "$s"/src/codecs/music_drmp3.c "$s"/src/codecs/mp3utils.c "$s"/src/codecs/music_wav.c \
        "$s"/src/codecs/load_aiff.c "$s"/src/codecs/load_voc.c
    cp "$s/include/SDL_mixer.h" "$prefix/include/SDL2/"
fi
echo "${em_cflags[*]}" >"$prefix/.cflags"
[ "${1:-}" = deps ] && exit 0

# --- The game: the native build's own list of sources (src/sources.cmake),
# compiled once, linked twice.
obj="$out/obj"
mkdir -p "$obj" "$deps/include"
# Only nlohmann's headers from the host: the rest of /usr/include is glibc's.
ln -sfn /usr/include/nlohmann "$deps/include/nlohmann"
# The game reports a data file it cannot read by throwing: emscripten's
# default turns every throw into an abort. With bulk memory (as every browser
# with the SIMD the page needs has it), a row copied while drawing is one
# instruction rather than a call out to JavaScript.
game_flags=(-std=c++20 -O2 -DNDEBUG -fexceptions -mbulk-memory -Wall -Wextra -Wpedantic "-ffile-prefix-map=$out=build-web"
            "-ffile-prefix-map=$here=." -I"$here/src" -I"$here/web" "${sdl_inc[@]}" -isystem "$deps/include")
# Objects made with other flags are made again.
if [ "$(cat "$obj/.flags" 2>/dev/null)" != "${game_flags[*]}" ]; then
    rm -f "$obj"/*.o
    echo "${game_flags[*]}" >"$obj/.flags"
fi
# An object is made again when its source or any header of the game is newer.
stale() {
    [ ! -e "$2" ] || [ "$1" -nt "$2" ] ||
        [ -n "$(find "$here/src" "$here/web" "$here/tools/tables" -name '*.h' -newer "$2" | head -n1)" ]
}
# The solver is the level editor's alone: the game's page and the replay
# driver link none of it. Its program around the search (threads, files,
# the command line) stays native.
layer_sources() {
    cmake -DLAYERS="$1" -P "$here/src/sources.cmake" | sed "s|^|$here/src/|"
}
mapfile -t core_sources < <(layer_sources "CORE;SIM;KEYS;DRAW;APP;SCRIPT;REPLAY")
mapfile -t editor_sources < <(layer_sources "CORE;SIM;KEYS;SCRIPT"; layer_sources SOLVER | grep -v -e /pool.cpp -e /command_line.cpp)
replay_main=$(layer_sources REPLAY_MAIN)
# The writer of the browser's tables, compiled for Node like the replay driver:
# it runs here, on the machine that builds, whatever that machine is.
mapfile -t sim_sources < <(layer_sources "CORE;SIM")
tables_sources=("$here/tools/tables/tables.cpp" "$here/tools/tables/main.cpp")
pids=()
object_of() {
    # One object a source, named by its path under the tree, so that two
    # rooms may hold files of one name.
    local rel=${1#"$here/"}
    echo "$obj/${rel//\//_}.o"
}
core=()
for file in "${core_sources[@]}"; do core+=("$(object_of "$file")"); done
editor_objects=()
for file in "${editor_sources[@]}" "$here/web/editor_main.cpp"; do editor_objects+=("$(object_of "$file")"); done
# Each source once, though the game and the editor share most of them.
mapfile -t all_sources < <(printf '%s\n' "${core_sources[@]}" "${editor_sources[@]}" "$replay_main" \
    "$here/web/web_main.cpp" "$here/web/editor_main.cpp" "${tables_sources[@]}" | awk '!seen[$0]++')
for file in "${all_sources[@]}"; do
    o=$(object_of "$file")
    stale "$file" "$o" || continue
    em++ "${game_flags[@]}" -c "$file" -o "$o" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
# By path: emcc takes -lSDL2 and the like for its own ports, which it would
# download.
libs=()
for lib in SDL2_ttf harfbuzz freetype SDL2_image SDL2_mixer SDL2; do libs+=("$prefix/lib/lib$lib.a"); done
# SDL's JavaScript calls these without saying so; the linker would drop them.
link_flags=(-O2 -fexceptions -mbulk-memory -sALLOW_MEMORY_GROWTH=1 "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['\$autoResumeAudioContext','\$dynCall']")

# The game's tables for the page and the editor, written by the game's own
# code; the art the editor draws tiles with is the art they name.
tables_objects=()
for file in "${sim_sources[@]}" "${tables_sources[@]}"; do tables_objects+=("$(object_of "$file")"); done
mkdir -p "$out/tables"
em++ "${link_flags[@]}" -o "$out/tables/write-tables.js" "${tables_objects[@]}" \
    -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
tables() { node --no-experimental-fetch "$out/tables/write-tables.js" "$@"; }
tables "$out/tables/orvellin-tables.js"
mapfile -t art < <(tables --art)
[ ${#art[@]} -gt 0 ] || { echo "build-web: the tables name no art" >&2; exit 1; }

# The page: the data packed into one file beside it, mounted where the game's
# entry point looks for it; the data files git tracks, and only those, as in
# the other packages.
data_files=$(bash "$here/packaging/data-files.sh" "$here/data")
rm -rf "$out/data"
mkdir -p "$out/data"
(cd "$here/data" && xargs -d '\n' cp --parents -t "$out/data" -- <<<"$data_files")
site="$out/site"
rm -rf "$site"
mkdir -p "$site"
# Linked from inside the site, so that the page's script names its data file
# by a relative path, not by this machine's.
page_objects=("${core[@]}" "$(object_of "$here/web/web_main.cpp")")
(cd "$site" && em++ "${link_flags[@]}" -o orvellin.js "${page_objects[@]}" "${libs[@]}" \
    --preload-file "$out/data@/orvellin" \
    -sEXPORTED_FUNCTIONS=_main,_orvellin_knight_x,_orvellin_knight_y,_orvellin_screen,_orvellin_frames,_orvellin_touch,_orvellin_wake,_orvellin_resting,_orvellin_coasting \
    -sEXPORTED_RUNTIME_METHODS=FS -sINVOKE_RUN=1)
# emscripten names the data package by a random UUID (a browser cache's key):
# the data's own hash instead, so that one commit makes one script.
uuid=$(sha256sum <"$site/orvellin.data" | sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12}).*/\1-\2-\3-\4-\5/')
sed -i -E "s/\"package_uuid\": ?\"[0-9a-f-]+\"/\"package_uuid\":\"$uuid\"/" "$site/orvellin.js"
cp "$here/web/index.html" "$here/web/page.js" "$here/web/page.css" "$here/web/level-link.js" "$site/"
# The page's modules, one a concern, wired by page.js (and its first, plain script).
mkdir -p "$site/page"
cp "$here"/web/page/*.js "$site/page/"
cp "$out/tables/orvellin-tables.js" "$site/"
# The level pack's page, a link a level.
node "$here/web/pack-page.js" "$here/web/level-link.js" "$here/data/levels" "$site/levels.html"
# Named .txt, so that a host serves it as text to read, not a file to save.
cp "$here/LICENSE" "$site/LICENSE.txt"

# The level editor beside the game: its page, the game's rules and solver
# without a window or media (for its checks and its worker), the shipped
# level to open, and the art it draws a level with, as the game's files.
(cd "$site" && em++ "${link_flags[@]}" -o orvellin-editor.js "${editor_objects[@]}" \
    -sMODULARIZE=1 -sEXPORT_NAME=OrvellinEditor -sENVIRONMENT=web,worker -sMAXIMUM_MEMORY=2GB \
    -sEXPORTED_FUNCTIONS=_orvellin_check,_orvellin_solve,_orvellin_level,_malloc,_free \
    -sEXPORTED_RUNTIME_METHODS=ccall,HEAPU8)
cp "$here/web/solver-worker.js" "$here/data/map.txt" "$site/"
for file in editor.html editor.js editor.css; do
    [ ! -e "$here/web/$file" ] || cp "$here/web/$file" "$site/"
done
# The editor's modules, one a concern, imported by editor.js.
mkdir -p "$site/editor"
cp "$here"/web/editor/*.js "$site/editor/"
mkdir -p "$site/art"
for image in "${art[@]}"; do cp "$here/data/sprites/$image.png" "$site/art/"; done
data_sha256=$(sha256sum <"$site/orvellin.data" | cut -d' ' -f1)
sed -i "s/@DATA_SHA256@/$data_sha256/" "$site/index.html"
cp "$here/data/fonts/LICENSE-DejaVu.txt" "$site/"
# The window's icon is the page's too.
cp "$here/data/sprites/game_corner_image.png" "$site/favicon.png"
bash "$here/scripts/third-party-notices.sh" "$deps/src" "$site/THIRD-PARTY-NOTICES.txt" "${page_objects[@]}" \
    "${editor_objects[@]}" "${libs[@]}"
# The same commit makes the same zip: its files in one order, dated by the
# last commit (or SOURCE_DATE_EPOCH), without the builder's owner or modes.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}
find "$site" -type f -exec chmod 644 {} +
find "$site" -exec touch -h -d "@$epoch" {} +
rm -f "$out/orvellin-web.zip"
(cd "$site" && find . -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D "$out/orvellin-web.zip" -@)

# The replay driver for Node: the real file system, the real exit status.
mkdir -p "$out/replay"
em++ "${link_flags[@]}" -o "$out/replay/orvellin-replay.js" "${core[@]}" "$(object_of "$replay_main")" "${libs[@]}" \
    -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node --pre-js "$here/web/replay_node.js"
cp "$here/web/orvellin-replay.sh" "$out/orvellin-replay"
echo "build-web: $site, $out/orvellin-web.zip, $out/orvellin-replay"
