// SPDX-License-Identifier: MIT
#pragma once
// The game's facts the browser's pages need (the tiles, the sizes, the
// endings' words, the page's limits), written as one script from the C++
// tables, so that the pages read them rather than keep copies that drift.

#include "sim/tiles.h"

#include <string>
#include <vector>

namespace orvellin {

// The facts as one JSON object: {tile, width, height, mostTiles, empty,
// mostSpeed, touch, tiles: [{letter, name, words, art, layer}], endings:
// [{name, earnedBy, message}]}, with `tiles` for the tile table.
std::string tables_json(const std::vector<TileKind>& tiles);
// The script the site ships: the object above, frozen, as OrvellinTables in
// a page or a worker, and as the module's exports under Node.
std::string tables_script(const std::vector<TileKind>& tiles);

}  // namespace orvellin
