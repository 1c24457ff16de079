// SPDX-License-Identifier: MIT
#pragma once
// One state of the search: the part of a world that decides what happens
// next, small enough to keep millions of, and the key that merges near ones.

#include "core/rect.h"
#include "solver/solver.h"
#include "solver/wanted.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace orvellin {

// A gift block as the search keeps it: what moves it.
struct BlockState {
    int32_t x = 0;
    int32_t y = 0;
    double vy = 0;
};

// The animations of knight, gifts and princess never change a motion, so
// they are left out, and states that differ only in them are one.
struct Node {
    PixelRect rect;
    double vy = 0;
    int vx = 0;
    bool on_ground = false;
    int8_t carrying = -1;
    int8_t last = -1;  // the kind delivered last: the princess's message
    Kinds delivered = 0;
    uint64_t ground = 0;  // bit i: the i-th gift of the level still lies there
    std::vector<BlockState> blocks;
    int32_t parent = -1;
    Move move;
    int32_t frames = 0;  // since the title screen's frame
};

// The level's lying gifts a node can follow: a bit each of Node::ground.
constexpr size_t MOST_LYING = std::numeric_limits<uint64_t>::digits;

// Equal for states this close: an eighth of a tile and a pixel a frame of
// speed apart, they lead to the same places, and merging them keeps the
// search to thousands of states a place instead of millions.
uint64_t key_of(const Node& n);

}  // namespace orvellin
