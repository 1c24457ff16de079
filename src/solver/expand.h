// SPDX-License-Identifier: MIT
#pragma once
// Stepping the game from a search state: a node is unpacked into a game's
// state, the game's own frame plays a move, and the state is packed back
// into a node.

#include "sim/endings.h"
#include "sim/frame_input.h"
#include "sim/world.h"
#include "solver/memory.h"
#include "solver/node.h"

#include <optional>
#include <vector>

namespace orvellin {

// The six ways of holding the polled keys.
constexpr HeldKeys HOLDS[] = {
    {false, true, false}, {true, false, false}, {false, false, false},
    {false, true, true},  {true, false, true},  {false, false, true},
};
// Frames a move lasts: short enough to catch a ledge, long enough that a
// route is few moves.
constexpr int MOVE_FRAMES = 6;

// A gift lying in the level at the start, as the search follows it.
using Lying = LyingGift;

// The part of a game's state a node keeps, and the state a node stands for:
// unpacking and packing again gives the node back, and a step of the
// unpacked state packs to what the search's step gives. The animations, the
// camera and the kinds of the placed blocks move nothing, so a node leaves
// them out; `base` gives what it leaves out.
Node pack(const State& state);
void unpack(const Node& n, State& state);

class Expander {
public:
    // Plays the title screen's frame on `level`, which must outlive the
    // expander: the root state is the game's first frame after it. Its
    // state is counted against `memory`: one that would pass the cap throws
    // MemoryCapReached.
    Expander(const Level& level, Ending ending, MemoryBudget* memory = nullptr);
    Expander(const Expander&) = delete;
    Expander& operator=(const Expander&) = delete;

    const Node& root() const { return root_; }
    const Level& level() const { return level_; }
    const std::vector<Lying>& lying() const { return level_.gifts; }
    // The level's height in pixels: below it the knight has fallen out.
    int height() const { return level_.height; }

    // The state `n` stands for.
    const State& restore(const Node& n);
    // Steps `move` from `n`; the child, or nothing where the route ends
    // badly. `goal` says whether it ended on the wanted end screen.
    std::optional<Node> step(const Node& n, const Move& move, int32_t parent, bool& goal);

    long steps() const { return steps_; }  // frames simulated
    Kinds picked() const { return picked_; }
    Kinds delivered() const { return delivered_; }

private:
    const Level& level_;
    Ending ending_;
    MemoryShare memory_;
    State state_;
    Node root_;
    long steps_ = 0;
    Kinds picked_ = 0;
    Kinds delivered_ = 0;
};

}  // namespace orvellin
