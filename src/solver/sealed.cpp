// SPDX-License-Identifier: MIT
// The flood fill over tiles behind the impossible answers.
#include "solver/sealed.h"

#include "sim/entities.h"
#include "sim/rules.h"
#include "sim/sizes.h"
#include "solver/wanted.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace orvellin {

namespace {

// Empty rows kept above the level: the knight may climb out onto its roof.
constexpr int SKY_ROWS = 4;
// How far one frame's resolution can shove the knight: onto the far edge of
// a collider he overlaps, a knight's and a tile's width at most.
constexpr int SHOVE = KNIGHT_WIDTH + TILE;
// A jump into a wall he was shoved into sets his top on its bottom: three
// tiles down at most, once, before he falls or climbs again.
constexpr int SHOVE_DOWN_ROWS = (KNIGHT_HEIGHT + TILE) / TILE + 1;

class TileFill {
public:
    TileFill(const World& level, int width, int height)
        : cols_((width + TILE - 1) / TILE), rows_((height + TILE - 1) / TILE + SKY_ROWS),
          wall_(static_cast<size_t>(cols_ * rows_), 0), reached_(wall_.size(), 0)
    {
        for (const GameObject* c : level.colliders)
            if (inside(col_of(c->rect.x), row_of(c->rect.y)))
                wall_[at(col_of(c->rect.x), row_of(c->rect.y))] = 1;
    }

    static int col_of(int x) { return (x >= 0 ? x : x - TILE + 1) / TILE; }
    static int row_of(int y) { return (y >= 0 ? y : y - TILE + 1) / TILE + SKY_ROWS; }
    bool inside(int col, int row) const { return col >= 0 && col < cols_ && row >= 0 && row < rows_; }
    bool reached(int col, int row) const { return inside(col, row) && reached_[at(col, row)]; }
    bool open() const { return open_; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }

    // Fills from every empty tile the rectangle overlaps.
    void seed(const PixelRect& r)
    {
        for (int c = col_of(r.left()); c <= col_of(r.right() - 1); ++c)
            for (int row = row_of(r.top()); row <= row_of(r.bottom() - 1); ++row)
                fill(c, row);
    }

    // Every tile above, beside (`across` columns) and below (`down` rows) a
    // reached empty one counts as reached, walls too, until nothing more
    // is: a climb ends where the knight overlaps nothing, and the next
    // shove starts from there.
    void climb(int across, int down)
    {
        for (bool more = true; more;) {
            more = false;
            std::vector<int> lowest(static_cast<size_t>(cols_), -1);
            for (int c = 0; c < cols_; ++c)
                for (int row = rows_ - 1; row >= 0; --row)
                    if (reached_[at(c, row)] && !wall_[at(c, row)]) {
                        for (int d = std::max(0, c - across); d <= std::min(cols_ - 1, c + across); ++d)
                            lowest[static_cast<size_t>(d)] =
                                std::max(lowest[static_cast<size_t>(d)], std::min(rows_ - 1, row + down));
                        break;
                    }
            for (int c = 0; c < cols_; ++c)
                for (int row = 0; row <= lowest[static_cast<size_t>(c)]; ++row)
                    if (!reached_[at(c, row)]) {
                        more = true;
                        if (wall_[at(c, row)])
                            reached_[at(c, row)] = 1;
                        else
                            fill(c, row);
                    }
        }
    }

private:
    size_t at(int col, int row) const { return static_cast<size_t>(row * cols_ + col); }

    void fill(int col, int row)
    {
        std::vector<std::pair<int, int>> todo{{col, row}};
        while (!todo.empty()) {
            auto [c, r] = todo.back();
            todo.pop_back();
            if (!inside(c, r)) {
                // Out past a side or the floor of the level: nothing out there
                // holds him, and the fill no longer proves anything.
                open_ = open_ || r >= SKY_ROWS;
                continue;
            }
            if (reached_[at(c, r)] || wall_[at(c, r)])
                continue;
            reached_[at(c, r)] = 1;
            todo.insert(todo.end(), {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}});
        }
    }

    int cols_;
    int rows_;
    std::vector<char> wall_;
    std::vector<char> reached_;
    bool open_ = false;
};

bool touches(const TileFill& fill, const PixelRect& r)
{
    for (int c = TileFill::col_of(r.left()); c <= TileFill::col_of(r.right() - 1); ++c)
        for (int row = TileFill::row_of(r.top()); row <= TileFill::row_of(r.bottom() - 1); ++row)
            if (fill.reached(c, row))
                return true;
    return false;
}

Kinds kinds_touched(const TileFill& fill, const World& level)
{
    Kinds kinds = 0;
    for (const LyingGift& gift : level.lying_gifts)
        if (int k = kind_index(gift.sprite.name); k >= 0 && touches(fill, gift.rect))
            kinds |= static_cast<Kinds>(1u << k);
    return kinds;
}

// Whether the knight may stand where a set-down is allowed: a reached tile
// holds a centre in the band beside her.
bool band_reached(const TileFill& fill, const PixelRect& her)
{
    const int x = her.centerx();
    auto meets = [](int lo, int hi, int from, int to) { return lo <= to && from <= hi; };
    for (int c = 0; c < fill.cols(); ++c) {
        const int lo = c * TILE, hi = lo + TILE - 1;
        if (!meets(lo, hi, x - SET_DOWN_FAR, x - SET_DOWN_NEAR) && !meets(lo, hi, x + SET_DOWN_NEAR, x + SET_DOWN_FAR))
            continue;
        for (int row = 0; row < fill.rows(); ++row)
            if (fill.reached(c, row))
                return true;
    }
    return false;
}

}  // namespace

Sealed sealed_off(const World& level, int width, int height)
{
    Sealed sealed;
    sealed.reachable = ALL_KINDS;
    if (!level.player)
        return sealed;
    TileFill fill(level, width, height);
    fill.seed(level.player->rect);
    const bool gift = kinds_touched(fill, level) != 0;
    if (level.princess && gift && band_reached(fill, level.princess->rect)) {
        const int shove = SHOVE * static_cast<int>(level.lying_gifts.size() + 1);
        fill.climb((shove + TILE - 1) / TILE + 1, SHOVE_DOWN_ROWS);
    }
    if (fill.open())
        return sealed;
    sealed.reachable = kinds_touched(fill, level);
    // Close enough to end: centres 100 px apart and feet 10 px at most, so
    // a tile within a tile of hers on every side.
    if (level.princess) {
        PixelRect around = level.princess->rect;
        around = PixelRect(around.left() - TILE, around.top() - TILE, around.w + 2 * TILE, around.h + 2 * TILE);
        sealed.princess = touches(fill, around);
    }
    return sealed;
}

}  // namespace orvellin
