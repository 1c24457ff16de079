// SPDX-License-Identifier: MIT
#pragma once
// A proof, before any search, that the knight can never come to a gift or
// to the princess: a flood fill over the level's tiles from the knight's,
// through empty tiles only, since neither the knight nor a pushed block ever
// crosses a wall. The one way through a wall is the knight's own collision
// rule: lifted into a ceiling by a set-down, or shoved into a wall by a
// block, he climbs up through walls until he overlaps none. So once a
// set-down can happen, the fill also counts every tile above, beside (as far
// as a shove by every gift of the level laid as blocks could carry him) and
// a jump's push below a tile it reached. What it still does not reach, the
// knight never touches.

#include "sim/world.h"
#include "solver/wanted.h"

namespace orvellin {

struct Sealed {
    // Kinds of which some gift lies where the knight may come.
    Kinds reachable = 0;
    // Whether the knight may come close enough to the princess to end.
    bool princess = true;
};

Sealed sealed_off(const World& level, int width, int height);

}  // namespace orvellin
