// SPDX-License-Identifier: MIT
#pragma once
// The tiles of the level file, one row each: what a letter places, under what
// name, drawn with which picture. The loader places by it, and the browser's
// editor gets it through a module the web build writes from it, so that a
// tile added here is a tile everywhere.

#include <string>
#include <string_view>
#include <vector>

namespace orvellin {

// What a tile becomes in the level, in the order the game draws them.
enum class TileLayer { background, wall, gift, knight, princess };

struct TileKind {
    char letter;        // in the level file
    std::string name;   // the thing's name in the level, which is also its sprite's
    std::string words;  // what a level maker calls it
    std::string art;    // the picture (under data/sprites, without ".png") it shows first
    TileLayer layer;
};

// What a level maker writes for empty space; any letter no tile has is empty
// space too.
constexpr char EMPTY_TILE = '.';

// The walls, the knight, the princess, the gifts (GIFTS' rows, in their
// order) and the moon.
const std::vector<TileKind>& tile_table();
// The row of a letter; nullptr for empty space.
const TileKind* tile_of_letter(char letter);
const char* layer_name(TileLayer layer);

}  // namespace orvellin
