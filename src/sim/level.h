// SPDX-License-Identifier: MIT
#pragma once
// The level file: one line of letters a row of tiles.

#include "sim/world.h"

#include <string>
#include <utility>
#include <vector>

namespace orvellin {

// Fills the world from the level file; returns the level's width and height
// in pixels. Throws GameError, naming the file, for one that cannot be read,
// is not a regular file, is larger than a level may be (64 MiB), is empty,
// has more tiles that are not empty than a level may have (2^20), or has no
// knight.
std::pair<int, int> load_map(World& world, const std::string& file_name);
// The same from the file's text, for levels built in memory.
std::pair<int, int> load_map_text(World& world, const std::string& text, const std::string& file_name);

// The level's tiles as the game reads its file, for a level maker to edit
// the level the game will play: as wide as its first row, one column per
// character of UTF-8 text, an editor's byte-order mark and the blanks at
// either end of a line skipped, one letter a tile (EMPTY_TILE for empty
// space, and for every knight and princess but the last, which the game
// keeps). Tiles beyond the first row's width are not in it.
struct LevelGrid {
    long width = 0;  // in tiles
    long height = 0;
    std::vector<std::string> rows;
};
// Throws GameError, naming the file, for an empty one.
LevelGrid level_grid(const std::string& text, const std::string& file_name);
// The width and height in tiles the grid would have: cheap, for a size check
// before it is made.
std::pair<long, long> level_extent(const std::string& text);

}  // namespace orvellin
