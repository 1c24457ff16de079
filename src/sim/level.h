// SPDX-License-Identifier: MIT
#pragma once
// The level file: one line of letters a row of tiles.

#include "sim/world.h"

#include <string>
#include <utility>
#include <vector>

namespace orvellin {

// The level of a level file. Throws GameError, naming the file, for one
// that cannot be read, is not a regular file, is larger than a level may be
// (64 MiB), is empty, has more tiles that are not empty than a level may
// have (2^20), or has no knight.
Level load_level(const std::string& file_name);
// The same from the file's text, for levels built in memory.
Level load_level_text(const std::string& text, const std::string& file_name);
// Finds the walls by place again, after `walls` changed.
void index_walls(Level& level);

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

// What the loader passes over in silence, counted as it reads the file:
// knights and princesses past the first (it keeps the last of each), and
// characters that are no tile (it takes them for empty space). Places are
// (column, row) in tiles; -1 for none.
struct LevelCensus {
    long knights = 0;
    long princesses = 0;
    std::pair<long, long> last_knight{-1, -1};
    std::pair<long, long> last_princess{-1, -1};
    long strange = 0;  // characters neither a tile, nor EMPTY_TILE, nor a blank
    std::pair<long, long> first_strange{-1, -1};
    long widest = 0;  // the longest row's columns, though only the first row's count
    long widest_row = -1;
};
LevelCensus level_census(const std::string& text);
// The width and height in tiles the grid would have: cheap, for a size check
// before it is made.
std::pair<long, long> level_extent(const std::string& text);

}  // namespace orvellin
