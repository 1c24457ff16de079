// SPDX-License-Identifier: MIT
#pragma once
// A route read back from the search's states: each state knows only its
// parent and the move that led to it, so the moves come out last first.

#include "solver/node.h"

#include <cstdint>
#include <vector>

namespace orvellin {

// The moves from the root (state 0) to `goal`, the first move first.
std::vector<Move> moves_to(const std::vector<Node>& nodes, int32_t goal);

}  // namespace orvellin
