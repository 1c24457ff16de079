// SPDX-License-Identifier: MIT
#pragma once
// What a level maker must hear before a level is played: what the loader
// refuses, and what the rules make unplayable or lose for good (no princess
// to end the game, an opening the knight could leave through, a stack of
// gifts that would lift him out of the top), each on its tile where it has
// one. The editor asks after every change; the game itself never does, so
// the loader stays as forgiving as it always was.

#include "sim/world.h"

#include <climits>
#include <string>
#include <vector>

namespace orvellin {

// The checks walk the level's tiles: a level from a link or a dropped file
// may claim billions of them (a long first line, many lines), and the
// editor must answer after every change. No level a maker draws comes near.
constexpr long MOST_CHECKED_TILES = 1L << 20;

struct LevelProblem {
    int row = -1;  // the tile's, or -1 for the level as a whole
    int column = -1;
    std::string text;
};

// The least room above the knight's head wherever he can stand while a
// set-down is allowed, and where: his left edge and the top of what he
// stands on. A set-down lifts him a tile without looking for room, and a
// knight inside walls climbs out on top of them, so the level's gifts
// stacked there must lift him less than this.
struct Headroom {
    int room = INT_MAX;
    int x = 0;
    int feet = 0;
};

// Needs a princess.
Headroom least_headroom(const Level& level);

struct LevelCheck {
    int width = 0;  // in pixels, as the loader gives them; 0 for a level it refuses
    int height = 0;
    std::vector<LevelProblem> problems;  // none for a level the game can play to its end
};

// Every problem of the level in `text`, named as the loader names it by
// `file_name`.
LevelCheck check_level(const std::string& text, const std::string& file_name);

}  // namespace orvellin
