// SPDX-License-Identifier: MIT
// The trace-back from a goal state to the root.
#include "solver/route.h"

#include <algorithm>

namespace orvellin {

std::vector<Move> moves_to(const std::vector<Node>& nodes, int32_t goal)
{
    std::vector<Move> moves;
    for (int32_t i = goal; i > 0; i = nodes[static_cast<size_t>(i)].parent)
        moves.push_back(nodes[static_cast<size_t>(i)].move);
    std::reverse(moves.begin(), moves.end());
    return moves;
}

}  // namespace orvellin
