// SPDX-License-Identifier: MIT
#pragma once
// Which collider a moving body meets first, found by place.

#include "sim/grid.h"
#include "sim/objects.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace orvellin {

// Finds colliders by place instead of by walking the list. Walls never move
// and sit in a RectGrid; placed blocks move, so each sits in the cells of a
// hashed grid and is moved between them when it moves. Answers are given in
// list order, exactly as walking the list would give them. It follows the
// world's collider list as it grows; a list that shrank or was reordered is
// indexed anew.
class CollisionIndex {
public:
    static constexpr size_t none = SIZE_MAX;

    // The first collider at or after `from` in list order, other than
    // `skip`, that overlaps `r`; only placed blocks when `blocks_only`.
    size_t first_overlap(const std::vector<GameObject*>& colliders, const PixelRect& r, size_t from,
                         const GameObject* skip, bool blocks_only);
    // The placed block at `index` of the list, or nullptr for a wall.
    Block* block_at(size_t index) const { return entries_[index].block; }
    // To be called after a placed block's rectangle changed.
    void moved(const std::vector<GameObject*>& colliders, const GameObject& block);

private:
    // The cells a rectangle reaches, inclusive; none for an empty one.
    struct CellSpan {
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool operator==(const CellSpan&) const = default;
    };
    struct Entry {
        GameObject* object = nullptr;
        Block* block = nullptr;
        CellSpan cells;  // a block's
    };
    static CellSpan block_cells(const PixelRect& r);
    void sync(const std::vector<GameObject*>& colliders);
    void place_block(uint32_t id);
    void lift_block(uint32_t id);

    std::vector<Entry> entries_;
    bool walls_dirty_ = false;
    RectGrid walls_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> block_cells_;
    std::unordered_map<const GameObject*, uint32_t> block_ids_;
    std::vector<uint32_t> all_blocks_;
};

}  // namespace orvellin
