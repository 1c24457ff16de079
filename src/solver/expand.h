// SPDX-License-Identifier: MIT
#pragma once
// Stepping the game from a search state: a node is put back into a kept
// game, the game's own session plays a move, and its world is read back
// into a node. Games are kept one per count of placed blocks, since a
// set-down grows the world's lists and nothing else does.

#include "sim/endings.h"
#include "sim/session.h"
#include "sim/world.h"
#include "solver/memory.h"
#include "solver/node.h"

#include <memory>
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
struct Lying {
    PixelRect rect;
    int kind;
};

class Expander {
public:
    // Plays the title screen's frame on a copy of `level`: the root state
    // is the game's first frame after it. Its worlds are counted against
    // `memory`: one that would pass the cap throws MemoryCapReached.
    Expander(const World& level, int width, int height, Ending ending, MemoryBudget* memory = nullptr);
    Expander(const Expander&) = delete;
    Expander& operator=(const Expander&) = delete;

    const Node& root() const { return root_; }
    // The world with no block placed: the walls and the princess.
    const World& level() const { return games_[0]->world(); }
    const std::vector<Lying>& lying() const { return lying_; }
    // The level's height in pixels: below it the knight has fallen out.
    int height() const { return height_; }

    // Puts `n` into the world of its block count.
    World& restore(const Node& n);
    // Steps `move` from `n`; the child, or nothing where the route ends
    // badly. `goal` says whether it ended on the wanted end screen.
    std::optional<Node> step(const Node& n, const Move& move, int32_t parent, bool& goal);

    long steps() const { return steps_; }  // frames simulated
    Kinds picked() const { return picked_; }
    Kinds delivered() const { return delivered_; }

private:
    // What a kept world shows of the parts restore() rewrites only when they
    // differ: the lying gifts, the delivered kinds, the princess's message.
    struct Tracked {
        uint64_t ground = 0;
        Kinds delivered = 0;
        int8_t last = -1;
    };

    Node from_world(const World& w, const Node& parent) const;
    void sync_tracked(World& w, Tracked& t, const Node& n);
    void keep_game(std::unique_ptr<Session> grown, const Node& child);

    Ending ending_;
    MemoryShare memory_;
    size_t world_bytes_;
    size_t counted_worlds_ = 1;  // block counts whose world is counted
    int height_;
    // games_[n]: a game with n placed gifts, into which states with n are restored.
    std::vector<std::unique_ptr<Session>> games_;
    std::vector<Tracked> tracked_;
    std::vector<Lying> lying_;
    Node root_;
    long steps_ = 0;
    Kinds picked_ = 0;
    Kinds delivered_ = 0;
};

}  // namespace orvellin
