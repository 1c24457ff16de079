// SPDX-License-Identifier: MIT
#include "sim/tiles.h"

#include "sim/gifts.h"

#include <array>

namespace orvellin {

namespace {

// The wall pictures carry compass letters, and wall_full and wall_empty cross
// over on purpose (as in the drawing's registry).
std::vector<TileKind> make_table()
{
    std::vector<TileKind> table = {
        {'1', "wall_brick", "brick", "wall_brick", TileLayer::wall},
        {'2', "wall_top", "top edge", "wall_n", TileLayer::wall},
        {'3', "wall_left_top", "top-left corner", "wall_nw", TileLayer::wall},
        {'4', "wall_right_top", "top-right corner", "wall_ne", TileLayer::wall},
        {'5', "wall_full", "full", "wall_all", TileLayer::wall},
        {'6', "wall_right", "right edge", "wall_e", TileLayer::wall},
        {'7', "wall_left", "left edge", "wall_w", TileLayer::wall},
        {'9', "wall_empty", "inside", "wall_full", TileLayer::wall},
        {'x', "knight", "knight", "knight_idle_1", TileLayer::knight},
        {'y', "princess", "princess", "princess_idle_1", TileLayer::princess},
    };
    // Each row of GIFTS makes one tile row, so a gift added there needs no line here, but its
    // first picture must be named after its kind with "_idle_1" at the end.
    for (const GiftKind& gift : GIFTS)
        table.push_back({gift.letter, gift.kind, gift.kind, std::string(gift.kind) + "_idle_1", TileLayer::gift});
    table.push_back({'k', "moon", "moon", "moon_idle", TileLayer::background});
    return table;
}

}  // namespace

const std::vector<TileKind>& tile_table()
{
    // Built on the first call and kept unchanged for the whole run: tile_of_letter stores pointers
    // to these rows, which would dangle if the vector grew or were rebuilt.
    static const std::vector<TileKind> table = make_table();
    return table;
}

const TileKind* tile_of_letter(char letter)
{
    // Asked for every byte of a level file, twice: a look-up, not a search.
    static const std::array<const TileKind*, 256> by_letter = [] {
        // The braces set every entry to null, so a letter without a row reads as empty space.
        std::array<const TileKind*, 256> rows{};
        // If two rows shared a letter, the later one would win.
        for (const TileKind& tile : tile_table())
            rows[static_cast<unsigned char>(tile.letter)] = &tile;
        return rows;
    }();
    // A plain char may be negative, so the cast keeps the index in 0 to 255: a byte held as -23
    // looks up entry 233.
    return by_letter[static_cast<unsigned char>(letter)];
}

const char* layer_name(TileLayer layer)
{
    switch (layer) {
    case TileLayer::background: return "background";
    case TileLayer::wall: return "wall";
    case TileLayer::gift: return "gift";
    case TileLayer::knight: return "knight";
    case TileLayer::princess: return "princess";
    }
    return "?";
}

}  // namespace orvellin
