// SPDX-License-Identifier: MIT
#pragma once
// The colliders of one frame's motion, found as the frame moves things: the
// level's walls by place, the state's blocks by walking them while they are
// few, and by place once they are many, the index following each block as it
// moves. Answers are always those of walking the walls and then the blocks.

#include "sim/world.h"

#include <cstdint>
#include <vector>

namespace orvellin {

class Colliders {
public:
    // From this many blocks on, they are found by place.
    static constexpr size_t INDEXED_BLOCKS = 24;

    // The state's block list must not grow or shrink while this stands.
    Colliders(const Level& level, State& state);

    // As first_overlap() in world.h.
    size_t first_overlap(const PixelRect& r, size_t from, size_t skip = NO_COLLIDER, bool blocks_only = false) const;
    const PixelRect& rect(size_t id) const { return collider_rect(level, state, id); }
    // To be called after the block at `index` of the state's blocks moved.
    void moved(size_t index);

    const Level& level;
    State& state;

private:
    // The cells a rectangle reaches, inclusive; none for an empty one.
    struct CellSpan {
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool operator==(const CellSpan&) const = default;
    };
    static CellSpan cells_of(const PixelRect& r);
    void place(uint32_t index);
    void lift(uint32_t index);

    // A block in a cell, ordered by cell: a cell's blocks are one run.
    struct InCell {
        uint64_t cell;
        uint32_t index;
        auto operator<=>(const InCell&) const = default;
    };

    bool indexed_ = false;
    std::vector<CellSpan> spans_;  // each block's, by its index
    std::vector<InCell> cells_;    // sorted
};

}  // namespace orvellin
