// SPDX-License-Identifier: MIT
// The simulation step on a small level made from the bytes, with held keys
// and S presses from the bytes: no sanitizer report, and every body stays
// inside the range a body's coordinates are clamped to.

#include "sim/entities.h"
#include "sim/level.h"
#include "sim/rules.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace orvellin;

namespace {

constexpr int COLUMNS = 12;
constexpr int ROWS = 8;
constexpr int MOST_FRAMES = 1000;
constexpr long CLAMP = INT32_MAX / 2;

const char TILES[] = "....1234579xyabcdefghijk";

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "step promise broken: %s\n", what);
        std::abort();
    }
}

void require_inside(const PixelRect& r)
{
    require(r.y >= -CLAMP && r.y <= CLAMP, "a body's top stays inside the clamped range");
    require(static_cast<long>(r.y) + r.h <= INT32_MAX, "a body's bottom is a 32-bit number");
    require(r.x > -CLAMP && r.x < CLAMP, "a body's left edge stays inside the level's reach");
}

void require_all_inside(const State& state)
{
    require_inside(state.knight.rect);
    for (const Block& gift : state.blocks)
        require_inside(gift.rect);
}

// The level: a border of walls with gaps where the bytes say, the inside
// chosen tile by tile, and the knight where the bytes put him or, without
// one, near the top left.
std::string level_of(const uint8_t*& data, size_t& size)
{
    auto next = [&]() -> uint8_t {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    };
    uint8_t gaps = next();
    std::string level;
    bool knight = false;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            bool border = r == 0 || c == 0 || r == ROWS - 1 || c == COLUMNS - 1;
            char tile = TILES[next() % (sizeof TILES - 1)];
            if (border)
                tile = (gaps >> ((r + c) % 8) & 1) ? '.' : '5';
            if (tile == 'x' && knight)
                tile = '.';
            knight = knight || tile == 'x';
            level += tile;
        }
        level += '\n';
    }
    if (!knight)
        level[COLUMNS + 2] = 'x';
    return level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string level = level_of(data, size);
    const Level loaded = load_level_text(level, "level");
    State state = start_state(loaded);
    HeldKeys keys;

    const Press press_s{.key = true, .give = true, .menu_down = true};

    // A knight falling out of an open level reaches the clamp only after
    // some 52,000 frames; rather than fall that long, an input ending in
    // 0xFF starts him where such a fall would have brought him, with the
    // speed it would have given him, give or take.
    if (size >= 3 && data[size - 1] == 0xFF) {
        state.knight.rect.y = static_cast<int32_t>(CLAMP - 64L * data[size - 2]);
        state.knight.vy = 200.0 * data[size - 3];
        size -= 3;
    }

    // A byte a run of frames: the held keys, an S press at its start, and
    // how many frames it lasts.
    int frames = 0;
    for (size_t i = 0; i < size && frames < MOST_FRAMES; ++i) {
        uint8_t b = data[i];
        keys = {(b & 1) != 0, (b & 2) != 0, (b & 4) != 0};
        if (b & 8)
            handle_input(loaded, state, press_s, true);
        for (int n = 1 + (b >> 4); n > 0 && frames < MOST_FRAMES; --n, ++frames) {
            update_world(loaded, state, keys);
            require_all_inside(state);
        }
    }
    return 0;
}
