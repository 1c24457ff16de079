// SPDX-License-Identifier: MIT
#pragma once
// A proof, before any search, that the knight can never come to a gift or
// to the princess: a flood fill over the level's tiles from the knight's,
// through empty tiles only, since neither the knight nor a pushed block ever
// crosses a wall. The one way through a wall is the knight's own collision
// rule: lifted into a ceiling by a set-down, or shoved into a wall by a
// block, he climbs up through walls until he overlaps none, and walking
// there carries him along a whole row of walls in a frame. So once a
// set-down can happen, the fill also counts every tile above, beside (as far
// as a shove by every gift of the level laid as blocks could carry him) and
// a jump's push below a tile it reached, and every row of walls the climb
// meets, all along. What it still does not reach, the knight never touches.
//
// That holds only while nothing moves through a wall any other way, and the
// game has two: a knight who starts overlapping walls is moved through them
// by the same rule, and nothing caps a fall, so a body falling far enough
// passes a floor between two frames. Where either could happen the fill
// claims nothing, and says why.

#include "sim/world.h"
#include "solver/wanted.h"

#include <chrono>
#include <string>

namespace orvellin {

struct Sealed {
    // Kinds of which some gift lies where the knight may come.
    Kinds reachable = 0;
    // Whether the knight may come close enough to the princess to end.
    bool princess = true;
    // Set when the fill proves nothing on this level: why (then `reachable`
    // holds every kind and `princess` is true).
    std::string withheld;
};

// The fastest a body falls, in pixels a frame, within a drop of `drop`
// pixels from rest: the game's gravity with each frame's move cut short.
double fastest_fall(long long drop);

Sealed sealed_off(const Level& level,
                  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

}  // namespace orvellin
