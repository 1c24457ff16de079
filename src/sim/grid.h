// SPDX-License-Identifier: MIT
#pragma once
// Finding rectangles by place: what lies under a rectangle, without walking
// every one of a large level.

#include "core/rect.h"
#include "sim/sizes.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace orvellin {

// A fixed grid over rectangles that never move. Each cell lists the entries
// whose rectangle reaches into it, so a query costs what the cells under it
// hold, not what the level holds. Cells start at a tile and grow where a
// sparse level would otherwise need too many of them.
struct RectGrid {
    void build(const std::vector<std::pair<PixelRect, uint32_t>>& items);
    // Calls visit(id) for every entry in the cells `r` reaches: a superset of
    // the entries whose rectangles overlap `r`, an entry possibly more than once.
    template <class F>
    void visit(const PixelRect& r, F visit) const;

    int64_t x0 = 0;
    int64_t y0 = 0;
    int64_t cell = TILE;
    int64_t cols = 0;
    int64_t rows = 0;
    std::vector<uint32_t> starts;  // per cell, into ids; one more at the end
    std::vector<uint32_t> ids;
};

template <class F>
void RectGrid::visit(const PixelRect& r, F visit) const
{
    if (r.w <= 0 || r.h <= 0 || cols == 0)
        return;
    // Cells of the pixels r covers, clipped to the grid: every entry lies
    // inside it, so cells outside hold nothing.
    int64_t left = (int64_t{r.x} - x0), right = (int64_t{r.x} + r.w - 1 - x0);
    int64_t top = (int64_t{r.y} - y0), bottom = (int64_t{r.y} + r.h - 1 - y0);
    if (right < 0 || bottom < 0 || left >= cols * cell || top >= rows * cell)
        return;
    int64_t cx0 = left < 0 ? 0 : left / cell, cx1 = std::min(right / cell, cols - 1);
    int64_t cy0 = top < 0 ? 0 : top / cell, cy1 = std::min(bottom / cell, rows - 1);
    for (int64_t cy = cy0; cy <= cy1; ++cy) {
        const uint32_t* row = starts.data() + cy * cols;
        for (uint32_t k = row[cx0]; k < row[cx1 + 1]; ++k)
            visit(ids[k]);
    }
}

}  // namespace orvellin
