// SPDX-License-Identifier: MIT
// The solver's proofs without search on levels of any size up to the
// loader's 2^20 by 2^20 tiles: the bytes give the level's size and where its
// few walls, rooms, knight, princess and gifts stand, so that a short input
// describes a level of billions of tiles, as a small hostile file can. The
// fill must stay inside its tables, keep to its deadline, and claim nothing
// where it says it cannot.

#include "sim/entities.h"
#include "sim/gifts.h"
#include "sim/sizes.h"
#include "sim/level.h"
#include "solver/sealed.h"
#include "solver/solver.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orvellin;

namespace {

constexpr long MOST_TILES = 1L << 20;
// The fill is given this long, and must end soon after it.
constexpr auto BUDGET = std::chrono::milliseconds(500);
constexpr auto LATE = std::chrono::seconds(5);

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "proof promise broken: %s\n", what);
        std::abort();
    }
}

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more(size_t n) const { return at_ + n <= size_; }
    unsigned byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A number below `most`, spread over it from two bytes.
    long within(long most)
    {
        const long v = static_cast<long>(byte() | (byte() << 8));
        return v * most >> 16;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void wall(Level& level, long col, long row)
{
    level.walls.push_back(
        {PixelRect(static_cast<int>(col * TILE), static_cast<int>(row * TILE), TILE, TILE), Sprite("wall_full")});
}

// A room of walls around an empty inside of up to 8 by 8 tiles.
void room(Level& level, Bytes& bytes, long col, long row)
{
    const long w = 1 + bytes.byte() % 8, h = 1 + bytes.byte() % 8;
    for (long c = col; c <= col + w + 1; ++c) {
        wall(level, c, row);
        wall(level, c, row + h + 1);
    }
    for (long r = row + 1; r <= row + h; ++r) {
        wall(level, col, r);
        wall(level, col + w + 1, r);
    }
}

void place(Level& level, bool& knight, Bytes& bytes, long cols, long rows)
{
    const unsigned what = bytes.byte() % 20;
    const long col = bytes.within(cols), row = bytes.within(rows);
    const int x = static_cast<int>(col * TILE), y = static_cast<int>(row * TILE);
    if (what < 4)
        wall(level, col, row);
    else if (what < 6)
        room(level, bytes, col, row);
    else if (what == 6 && !knight) {
        level.knight = PixelRect(x, y - TILE, KNIGHT_WIDTH, KNIGHT_HEIGHT);
        knight = true;
    } else if (what == 7 && !level.princess)
        level.princess = PixelRect(x, y - TILE, KNIGHT_WIDTH, KNIGHT_HEIGHT);
    else if (what >= 8 && what < 18)
        level.gifts.push_back(LyingGift{PixelRect(x, y, TILE, TILE), static_cast<int>(what - 8)});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes bytes(data, size);
    // Half the levels are huge, the rest small enough to try many shapes.
    const long most = bytes.byte() & 1 ? MOST_TILES : 256;
    const long cols = 1 + bytes.within(most), rows = 1 + bytes.within(most);
    const Ending ending = static_cast<Ending>(bytes.byte() % 4);
    Level level;
    bool knight = false;
    for (int things = 0; things < 256 && bytes.more(5); ++things)
        place(level, knight, bytes, cols, rows);
    if (!knight)
        level.knight = PixelRect(0, 0, KNIGHT_WIDTH, KNIGHT_HEIGHT);
    level.width = static_cast<int>(cols * TILE);
    level.height = static_cast<int>(rows * TILE);
    index_walls(level);

    const auto started = std::chrono::steady_clock::now();
    const Sealed sealed = sealed_off(level, started + BUDGET);
    require(std::chrono::steady_clock::now() - started < LATE, "the fill keeps to its deadline");
    if (!sealed.withheld.empty())
        require(sealed.reachable == ALL_KINDS && sealed.princess, "a fill that proves nothing claims nothing");
    std::string no_proof;
    const std::string why = impossible_reason(level, ending, &no_proof, started + BUDGET);
    require(why.empty() || why.find("sealed off") == std::string::npos || no_proof.empty(),
            "no sealed-off claim where the fill says it proves nothing");
    return 0;
}
