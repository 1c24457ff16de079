// SPDX-License-Identifier: MIT
#include "sim/colliders.h"

#include <algorithm>

namespace orvellin {

namespace {

// Blocks are hashed into cells of two tiles.
constexpr int64_t BLOCK_CELL = 2 * TILE;
// A query wider than this many cells walks the blocks instead.
constexpr int64_t MOST_BLOCK_CELLS = 16;

// Rounds down for negative a as well, with b positive: floor_div(-1, 8) is -1 where plain division
// gives 0, which would merge the cells on both sides of zero.
int64_t floor_div(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// cy passes through uint32_t so that a negative one does not spread its sign over cx: (1, -1)
// gives 0x00000001ffffffff.
uint64_t cell_key(int64_t cx, int64_t cy)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

}  // namespace

Colliders::Colliders(const Level& level_, State& state_) : level(level_), state(state_)
{
    if (state.blocks.size() < INDEXED_BLOCKS)
        return;
    // Made anew each frame, so made in one sort rather than by inserts.
    indexed_ = true;
    spans_.resize(state.blocks.size());
    for (uint32_t i = 0; i < state.blocks.size(); ++i) {
        const CellSpan& span = spans_[i] = cells_of(state.blocks[i].rect);
        for (int64_t cy = span.y0; cy <= span.y1; ++cy)
            for (int64_t cx = span.x0; cx <= span.x1; ++cx)
                cells_.push_back({cell_key(cx, cy), i});
    }
    // The searches below need this order, and place and lift keep it.
    std::sort(cells_.begin(), cells_.end());
}

Colliders::CellSpan Colliders::cells_of(const PixelRect& r)
{
    if (r.w <= 0 || r.h <= 0)
        return {};
    // The last cell is that of the last pixel inside, hence the - 1: a block that ends exactly on
    // a cell border stays out of the next cell. The sum is taken in 64 bits so it cannot overflow.
    return {static_cast<int32_t>(floor_div(r.x, BLOCK_CELL)), static_cast<int32_t>(floor_div(r.y, BLOCK_CELL)),
            static_cast<int32_t>(floor_div(int64_t{r.x} + r.w - 1, BLOCK_CELL)),
            static_cast<int32_t>(floor_div(int64_t{r.y} + r.h - 1, BLOCK_CELL))};
}

void Colliders::place(uint32_t index)
{
    CellSpan& span = spans_[index];
    span = cells_of(state.blocks[index].rect);
    for (int64_t cy = span.y0; cy <= span.y1; ++cy)
        for (int64_t cx = span.x0; cx <= span.x1; ++cx) {
            const InCell entry{cell_key(cx, cy), index};
            cells_.insert(std::lower_bound(cells_.begin(), cells_.end(), entry), entry);
        }
}

void Colliders::lift(uint32_t index)
{
    // These are the cells the block was filed under, not those of its present rect.
    const CellSpan& span = spans_[index];
    for (int64_t cy = span.y0; cy <= span.y1; ++cy)
        for (int64_t cx = span.x0; cx <= span.x1; ++cx) {
            const InCell entry{cell_key(cx, cy), index};
            const auto at = std::lower_bound(cells_.begin(), cells_.end(), entry);
            if (at != cells_.end() && *at == entry)
                cells_.erase(at);
        }
}

void Colliders::moved(size_t index)
{
    // Most moves stay within the cells the block already sits in.
    if (!indexed_ || cells_of(state.blocks[index].rect) == spans_[index])
        return;
    // Lifting comes first because place overwrites the stored span, without which the old entries
    // could not be found. The block's rect must already be the new one when moved is called.
    lift(static_cast<uint32_t>(index));
    place(static_cast<uint32_t>(index));
}

// Walls and blocks share one numbering, block i being walls + i, and the lowest overlapping index
// from `from` on is the answer. Any wall hit therefore beats every block.
size_t Colliders::first_overlap(const PixelRect& r, size_t from, size_t skip, bool blocks_only) const
{
    if (!indexed_)
        return orvellin::first_overlap(level, state, r, from, skip, blocks_only);
    const size_t walls = level.walls.size();
    if (!blocks_only)
        if (size_t wall = first_wall_overlap(level, r, from, skip); wall != NO_COLLIDER)
            return wall;
    if (r.w <= 0 || r.h <= 0)
        return NO_COLLIDER;
    // With 100 walls, a `from` of 103 starts at block 3, and one of 40 at block 0.
    const size_t first_block = from > walls ? from - walls : 0;
    size_t best = NO_COLLIDER;  // an index into the blocks
    // Cells are not visited in block order, and a block in several cells comes up more than once;
    // keeping the smallest index gives the same answer as a walk in order.
    auto consider = [&](uint32_t i) {
        if (i >= first_block && i < best && walls + i != skip && state.blocks[i].rect.overlaps(r))
            best = i;
    };
    const CellSpan span = cells_of(r);
    // A span from cell 0 to 15 is still looked up; one from 0 to 16 walks the blocks.
    if (int64_t{span.x1} - span.x0 >= MOST_BLOCK_CELLS || int64_t{span.y1} - span.y0 >= MOST_BLOCK_CELLS) {
        for (uint32_t i = static_cast<uint32_t>(first_block); i < state.blocks.size(); ++i)
            consider(i);
    } else {
        for (int64_t cy = span.y0; cy <= span.y1; ++cy)
            for (int64_t cx = span.x0; cx <= span.x1; ++cx) {
                const uint64_t key = cell_key(cx, cy);
                // Index 0 is the lowest there is, so the search lands on the cell's first entry.
                for (auto at = std::lower_bound(cells_.begin(), cells_.end(), InCell{key, 0});
                     at != cells_.end() && at->cell == key; ++at)
                    consider(at->index);
            }
    }
    return best == NO_COLLIDER ? NO_COLLIDER : walls + best;
}

}  // namespace orvellin
