// SPDX-License-Identifier: MIT
#pragma once
// The levels the title's list offers: the pack that comes with the game and
// the player's own files. The shell reads their files; the simulation only
// plays the one picked, so a list is the same wherever the game runs.

#include "sim/endings.h"
#include "sim/world.h"

#include <memory>
#include <string>
#include <vector>

namespace orvellin {

// A set of endings, one bit each in the order of ENDINGS.
using EndingSet = unsigned;
constexpr EndingSet ending_bit(Ending ending)
{
    return 1u << static_cast<unsigned>(ending);
}
constexpr EndingSet EVERY_ENDING = 0b1111;

// A player's fewest frames to an ending, and whether that run was played
// with the assist's slower speed at any time.
struct BestRun {
    long frames = 0;
    bool assisted = false;
    bool operator==(const BestRun&) const = default;
};

struct ListedLevel {
    std::string name;
    // Null when the loader refused the file: the list shows `refusal`, its
    // one line, and the level cannot be played.
    std::shared_ptr<const Level> level;
    std::string refusal;
    // Its name in the kept progress.
    std::string key;
    // The endings its proofs say can be reached: a player's own level has
    // none, and every ending may be.
    EndingSet reachable = EVERY_ENDING;
    bool own = false;
};

using LevelList = std::vector<ListedLevel>;

}  // namespace orvellin
