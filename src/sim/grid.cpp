// SPDX-License-Identifier: MIT
#include "sim/grid.h"

namespace orvellin {

void RectGrid::build(const std::vector<std::pair<PixelRect, uint32_t>>& items)
{
    *this = RectGrid{};
    int64_t x1 = 0, y1 = 0;
    bool any = false;
    for (const auto& [r, id] : items) {
        if (r.w <= 0 || r.h <= 0)
            continue;  // overlaps nothing, so no query needs it
        int64_t left = r.x, top = r.y, right = int64_t{r.x} + r.w, bottom = int64_t{r.y} + r.h;
        if (!any) {
            x0 = left, y0 = top, x1 = right, y1 = bottom;
            any = true;
        }
        x0 = std::min(x0, left), y0 = std::min(y0, top);
        x1 = std::max(x1, right), y1 = std::max(y1, bottom);
    }
    if (!any)
        return;
    // A tile a cell where the level is dense; a sparse one (a long line of
    // walls far from the rest) gets larger cells rather than a huge grid.
    const int64_t most_cells = std::max<int64_t>(4 * static_cast<int64_t>(items.size()), 1 << 16);
    for (;;) {
        cols = (x1 - x0 + cell - 1) / cell;
        rows = (y1 - y0 + cell - 1) / cell;
        if (cols * rows <= most_cells)
            break;
        cell *= 2;
    }
    starts.assign(static_cast<size_t>(cols * rows + 1), 0);
    auto each_cell = [this](const PixelRect& r, auto f) {
        int64_t cx0 = (r.x - x0) / cell, cx1 = (int64_t{r.x} + r.w - 1 - x0) / cell;
        int64_t cy0 = (r.y - y0) / cell, cy1 = (int64_t{r.y} + r.h - 1 - y0) / cell;
        for (int64_t cy = cy0; cy <= cy1; ++cy)
            for (int64_t cx = cx0; cx <= cx1; ++cx)
                f(static_cast<size_t>(cy * cols + cx));
    };
    for (const auto& [r, id] : items)
        if (r.w > 0 && r.h > 0)
            each_cell(r, [this](size_t c) { ++starts[c + 1]; });
    for (size_t c = 1; c < starts.size(); ++c)
        starts[c] += starts[c - 1];
    ids.resize(starts.back());
    std::vector<uint32_t> fill(starts.begin(), starts.end() - 1);
    for (const auto& [r, id] : items)
        if (r.w > 0 && r.h > 0)
            each_cell(r, [&, id = id](size_t c) { ids[fill[c]++] = id; });
}

}  // namespace orvellin
