// SPDX-License-Identifier: MIT
// The level loader on any bytes: it refuses with a GameError or builds a
// level that keeps the promises the README makes of it.

#include "core/error.h"
#include "sim/entities.h"
#include "sim/level.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

using namespace orvellin;

namespace {

// Every coordinate of a level stays this far inside the 32-bit range, so
// that a body's right or bottom edge, and the moves of a frame, cannot wrap.
constexpr long FAR_INSIDE = 1L << 28;

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "level promise broken: %s\n", what);
        std::abort();
    }
}

void require_inside(const PixelRect& r)
{
    require(r.w > 0 && r.h > 0, "a body has an area");
    require(std::labs(r.left()) < FAR_INSIDE && std::labs(r.top()) < FAR_INSIDE, "a body starts far inside 32 bits");
    require(std::labs(static_cast<long>(r.x) + r.w) < FAR_INSIDE, "a body's right edge is far inside 32 bits");
    require(std::labs(static_cast<long>(r.y) + r.h) < FAR_INSIDE, "a body's bottom edge is far inside 32 bits");
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The size the README gives a level: the first line's characters (after
// white space is taken off both ends; a byte 0x80-0xBF takes no column) by
// the number of lines, each at most 2^20, in 64-pixel tiles.
std::pair<long, long> documented_size(std::string text)
{
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    long lines = 0;
    std::string first;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        bool end = i == text.size() || text[i] == '\n' || text[i] == '\r';
        if (!end)
            continue;
        if (i == text.size() && start == text.size())
            break;
        if (lines++ == 0)
            first = text.substr(start, i - start);
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    size_t a = 0, b = first.size();
    while (a < b && blank(first[a]))
        ++a;
    while (b > a && blank(first[b - 1]))
        --b;
    long columns = 0;
    for (size_t i = a; i < b; ++i)
        columns += (static_cast<unsigned char>(first[i]) & 0xC0) != 0x80;
    constexpr long MOST = 1L << 20;
    return {std::min(columns, MOST) * TILE, std::min(lines, MOST) * TILE};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Level level;
    try {
        level = load_level_text(text, "level");
    } catch (const GameError& error) {
        require(std::string(error.what()).rfind("level: ", 0) == 0, "a refusal names the file");
        return 0;
    }
    require(level.knight.w == KNIGHT_WIDTH && level.knight.h == KNIGHT_HEIGHT, "an accepted level has a knight");
    require_inside(level.knight);
    if (level.princess)
        require_inside(*level.princess);
    for (const Tile& wall : level.walls)
        require_inside(wall.rect);
    for (const Tile& tile : level.background)
        require_inside(tile.rect);
    for (const LyingGift& gift : level.gifts)
        require_inside(gift.rect);
    const State start = start_state(level);
    require(start.blocks.empty() && start.delivered == 0, "no gift is placed before play");
    require(start.lying.size() == level.gifts.size(), "every gift lies at the start");

    auto [width, height] = documented_size(text);
    require(level.width == width, "the first line alone sets the width");
    require(level.height == height, "the number of lines sets the height");
    return 0;
}
