// SPDX-License-Identifier: MIT
#pragma once
// The level file: one line of letters a row of tiles.

#include "sim/world.h"

#include <string>
#include <utility>

namespace orvellin {

// Fills the world from the level file; returns the level's width and height
// in pixels. Throws GameError, naming the file, for one that cannot be read,
// is not a regular file, is larger than a level may be (64 MiB), is empty,
// has more tiles that are not empty than a level may have (2^20), or has no
// knight.
std::pair<int, int> load_map(World& world, const std::string& file_name);
// The same from the file's text, for levels built in memory.
std::pair<int, int> load_map_text(World& world, const std::string& text, const std::string& file_name);

}  // namespace orvellin
