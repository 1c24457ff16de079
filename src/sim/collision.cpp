// SPDX-License-Identifier: MIT
#include "sim/collision.h"

#include <algorithm>

namespace orvellin {

namespace {

// Placed blocks are hashed into cells of two tiles.
constexpr int64_t BLOCK_CELL = 2 * TILE;
// A query wider than this many cells walks the blocks instead.
constexpr int64_t MOST_BLOCK_CELLS = 16;

// Finds the first collider in list order that overlaps a rectangle, without walking the whole
// list. A collider's id is its position in the caller's list, for walls and blocks alike, so the
// lowest id is the earliest collider. Queries and move reports both begin with sync, which brings
// the index level with the list. Walls go into a grid that is built again when one is added, while
// blocks sit in hashed cells and are refiled as they move.
int64_t floor_div(int64_t a, int64_t b)
{
    // Rounds down for a negative a too, given a positive b: -1 by 8 gives -((1 + 8 - 1) / 8) = -1,
    // where plain division gives 0 and would make the cells on both sides of zero share a number.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

uint64_t cell_key(int64_t cx, int64_t cy)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

}  // namespace

void CollisionIndex::sync(const std::vector<GameObject*>& colliders)
{
    size_t known = entries_.size();
    if (known > colliders.size() || (known > 0 && entries_[known - 1].object != colliders[known - 1])) {
        *this = CollisionIndex{};
        known = 0;
    }
    for (size_t i = known; i < colliders.size(); ++i) {
        Entry entry;
        entry.object = colliders[i];
        entry.block = colliders[i]->as_block();
        entries_.push_back(entry);
        if (entry.block) {
            block_ids_[colliders[i]] = static_cast<uint32_t>(i);
            all_blocks_.push_back(static_cast<uint32_t>(i));
            place_block(static_cast<uint32_t>(i));
        } else {
            walls_dirty_ = true;
        }
    }
    if (walls_dirty_) {
        std::vector<std::pair<PixelRect, uint32_t>> walls;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].block)
                walls.emplace_back(entries_[i].object->rect, static_cast<uint32_t>(i));
        walls_.build(walls);
        walls_dirty_ = false;
    }
}

CollisionIndex::CellSpan CollisionIndex::block_cells(const PixelRect& r)
{
    if (r.w <= 0 || r.h <= 0)
        return {};
    // The last pixel covered is x + w - 1, so a rectangle ending on a cell's edge does not reach
    // the next cell. The sum is widened first so that it cannot overflow 32 bits.
    return {static_cast<int32_t>(floor_div(r.x, BLOCK_CELL)), static_cast<int32_t>(floor_div(r.y, BLOCK_CELL)),
            static_cast<int32_t>(floor_div(int64_t{r.x} + r.w - 1, BLOCK_CELL)),
            static_cast<int32_t>(floor_div(int64_t{r.y} + r.h - 1, BLOCK_CELL))};
}

void CollisionIndex::place_block(uint32_t id)
{
    Entry& e = entries_[id];
    e.cells = block_cells(e.object->rect);
    for (int64_t cy = e.cells.y0; cy <= e.cells.y1; ++cy)
        for (int64_t cx = e.cells.x0; cx <= e.cells.x1; ++cx)
            block_cells_[cell_key(cx, cy)].push_back(id);
}

void CollisionIndex::lift_block(uint32_t id)
{
    // The stored cells are used because the block's rectangle has already changed. Hence moved
    // lifts before it places, since place_block overwrites them.
    const CellSpan& cells = entries_[id].cells;
    for (int64_t cy = cells.y0; cy <= cells.y1; ++cy)
        for (int64_t cx = cells.x0; cx <= cells.x1; ++cx) {
            auto cell = block_cells_.find(cell_key(cx, cy));
            if (cell == block_cells_.end())
                continue;
            std::vector<uint32_t>& ids = cell->second;
            ids.erase(std::find(ids.begin(), ids.end(), id));
            if (ids.empty())
                block_cells_.erase(cell);
        }
}

void CollisionIndex::moved(const std::vector<GameObject*>& colliders, const GameObject& block)
{
    sync(colliders);
    auto it = block_ids_.find(&block);
    if (it == block_ids_.end())
        return;  // not a collider of this world
    const uint32_t id = it->second;
    // Most moves stay within the cells the block already sits in.
    if (block_cells(block.rect) == entries_[id].cells)
        return;
    lift_block(id);
    place_block(id);
}

size_t CollisionIndex::first_overlap(const std::vector<GameObject*>& colliders, const PixelRect& r, size_t from,
                                     const GameObject* skip, bool blocks_only)
{
    sync(colliders);
    size_t best = none;
    // Keeps the lowest id seen, so neither the order of the cells nor a block met in several of
    // them matters: 7 and then 4 leaves 4.
    auto consider = [&](uint32_t id) {
        if (id >= from && id < best && entries_[id].object != skip && entries_[id].object->rect.overlaps(r))
            best = id;
    };
    if (!blocks_only)
        walls_.visit(r, consider);
    if (all_blocks_.empty() || r.w <= 0 || r.h <= 0)
        return best;
    const CellSpan cells = block_cells(r);
    // The difference is one less than the cells spanned, so 16 across still goes cell by cell and
    // 17 walks the block list.
    if (int64_t{cells.x1} - cells.x0 >= MOST_BLOCK_CELLS || int64_t{cells.y1} - cells.y0 >= MOST_BLOCK_CELLS) {
        for (uint32_t id : all_blocks_)
            consider(id);
        return best;
    }
    for (int64_t cy = cells.y0; cy <= cells.y1; ++cy)
        for (int64_t cx = cells.x0; cx <= cells.x1; ++cx) {
            auto cell = block_cells_.find(cell_key(cx, cy));
            if (cell != block_cells_.end())
                for (uint32_t id : cell->second)
                    consider(id);
        }
    return best;
}

}  // namespace orvellin
