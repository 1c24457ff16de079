// SPDX-License-Identifier: MIT
// The flood fill over tiles behind the impossible answers. It runs over
// stretches of empty tiles a row rather than tile by tile, so that it costs
// what a level's walls and rows cost, never its area: a level may be a few
// hundred kilobytes of text and billions of tiles.
#include "solver/sealed.h"

#include "sim/entities.h"
#include "sim/rules.h"
#include "sim/sizes.h"
#include "solver/wanted.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace orvellin {

namespace {

using Clock = std::chrono::steady_clock;

// Empty rows kept above the level: the knight may climb out onto its roof.
constexpr int64_t SKY_ROWS = 4;
// How far one frame's resolution can shove the knight: onto the far edge of
// a collider he overlaps, a knight's and a tile's width at most.
constexpr int64_t SHOVE = KNIGHT_WIDTH + TILE;
// A jump into a wall he was shoved into sets his top on its bottom: three
// tiles down at most, once, before he falls or climbs again.
constexpr int64_t SHOVE_DOWN_ROWS = (KNIGHT_HEIGHT + TILE) / TILE + 1;

int64_t floor_div(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One row's stretch of empty tiles, its first and last column.
struct Run {
    int64_t lo;
    int64_t hi;
};

// The most of a range of columns, for asking whether a climb reached any
// tile of a run: a tree over the columns, rebuilt after each climb.
class RangeMax {
public:
    explicit RangeMax(const std::vector<int64_t>& values) : n_(values.size()), tree_(2 * n_)
    {
        std::copy(values.begin(), values.end(), tree_.begin() + static_cast<std::ptrdiff_t>(n_));
        for (size_t i = n_; i-- > 1;)
            tree_[i] = std::max(tree_[2 * i], tree_[2 * i + 1]);
    }
    // The most over columns lo..hi, both included.
    int64_t most(size_t lo, size_t hi) const
    {
        int64_t best = -1;
        for (lo += n_, hi += n_ + 1; lo < hi; lo >>= 1, hi >>= 1) {
            if (lo & 1)
                best = std::max(best, tree_[lo++]);
            if (hi & 1)
                best = std::max(best, tree_[--hi]);
        }
        return best;
    }

private:
    size_t n_;
    std::vector<int64_t> tree_;
};

class RunFill {
public:
    RunFill(const Level& level, Clock::time_point deadline)
        : cols_(columns(level)), rows_((int64_t{level.height} + TILE - 1) / TILE + SKY_ROWS),
          climbed_(static_cast<size_t>(cols_), -1), deadline_(deadline)
    {
        std::vector<std::pair<int64_t, int64_t>> walls;  // row, column
        walls.reserve(level.walls.size());
        for (const Tile& c : level.walls)
            if (int64_t col = col_of(c.rect.x), row = row_of(c.rect.y); inside(col, row))
                walls.emplace_back(row, col);
        std::sort(walls.begin(), walls.end());
        walls.erase(std::unique(walls.begin(), walls.end()), walls.end());
        lay_runs(walls);
        reached_.assign(runs_.size(), 0);
    }

    // The level's width in tiles, or more where a row runs past it: every
    // wall lies inside the fill's tiles, so that past them there is nothing
    // that could hold the knight.
    static int64_t columns(const Level& level)
    {
        int64_t cols = std::max<int64_t>((int64_t{level.width} + TILE - 1) / TILE, 0);
        for (const Tile& c : level.walls)
            cols = std::max(cols, col_of(int64_t{c.rect.x} + c.rect.w - 1) + 1);
        return cols;
    }

    static int64_t col_of(int64_t x) { return floor_div(x, TILE); }
    static int64_t row_of(int64_t y) { return floor_div(y, TILE) + SKY_ROWS; }
    bool inside(int64_t col, int64_t row) const { return col >= 0 && col < cols_ && row >= 0 && row < rows_; }
    bool open() const { return open_; }
    bool late() const { return late_; }

    bool reached(int64_t col, int64_t row) const
    {
        if (!inside(col, row))
            return false;
        if (climbed_[static_cast<size_t>(col)] >= row)
            return true;
        const int64_t run = run_at(col, row);
        return run >= 0 && reached_[static_cast<size_t>(run)];
    }

    // Fills from every empty tile the rectangle overlaps.
    void seed(const PixelRect& r)
    {
        for (int64_t c = col_of(r.left()); c <= col_of(int64_t{r.right()} - 1); ++c)
            for (int64_t row = row_of(r.top()); row <= row_of(int64_t{r.bottom()} - 1); ++row) {
                if (!inside(c, row))
                    open_ = open_ || row >= SKY_ROWS;
                else if (int64_t run = run_at(c, row); run >= 0)
                    fill(run);
            }
    }

    // Every tile above, beside (`across` columns) and below (`down` rows) a
    // reached empty one counts as reached, walls too, until nothing more
    // is: a climb ends where the knight overlaps nothing, and the next
    // shove starts from there.
    void climb(int64_t across, int64_t down)
    {
        while (!late_ && raise_climb(across, down)) {
            const RangeMax most(climbed_);
            for (int64_t row = 0; row < rows_ && !late_; ++row)
                for (size_t i = row_start_[static_cast<size_t>(row)]; i < row_start_[static_cast<size_t>(row) + 1]; ++i)
                    if (!reached_[i] && most.most(static_cast<size_t>(runs_[i].lo), static_cast<size_t>(runs_[i].hi)) >= row)
                        fill(static_cast<int64_t>(i));
        }
    }

    // Whether a reached tile lies in columns lo..hi.
    bool columns_reached(int64_t lo, int64_t hi) const
    {
        lo = std::max<int64_t>(lo, 0);
        hi = std::min(hi, cols_ - 1);
        for (int64_t c = lo; c <= hi; ++c)
            if (climbed_[static_cast<size_t>(c)] >= 0)
                return true;
        for (size_t i = 0; i < runs_.size(); ++i)
            if (reached_[i] && runs_[i].lo <= hi && lo <= runs_[i].hi)
                return true;
        return false;
    }

    // The rows the reached empty tiles span, top and bottom, where a fall may
    // run; empty when none.
    std::pair<int64_t, int64_t> open_rows_spanned() const
    {
        int64_t top = rows_, bottom = -1;
        for (int64_t row = 0; row < rows_; ++row)
            for (size_t i = row_start_[static_cast<size_t>(row)]; i < row_start_[static_cast<size_t>(row) + 1]; ++i)
                if (reached_[i]) {
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
        return {top, bottom};
    }

private:
    void lay_runs(const std::vector<std::pair<int64_t, int64_t>>& walls)
    {
        row_start_.reserve(static_cast<size_t>(rows_) + 1);
        size_t w = 0;
        for (int64_t row = 0; row < rows_; ++row) {
            row_start_.push_back(runs_.size());
            int64_t from = 0;
            for (; w < walls.size() && walls[w].first == row; ++w) {
                if (walls[w].second > from)
                    runs_.push_back({from, walls[w].second - 1});
                from = walls[w].second + 1;
            }
            if (from < cols_)
                runs_.push_back({from, cols_ - 1});
        }
        row_start_.push_back(runs_.size());
    }

    // The run holding an empty tile, or -1 for a wall.
    int64_t run_at(int64_t col, int64_t row) const
    {
        const auto first = runs_.begin() + static_cast<std::ptrdiff_t>(row_start_[static_cast<size_t>(row)]);
        const auto last = runs_.begin() + static_cast<std::ptrdiff_t>(row_start_[static_cast<size_t>(row) + 1]);
        const auto it = std::upper_bound(first, last, col, [](int64_t c, const Run& r) { return c < r.lo; });
        if (it == first || std::prev(it)->hi < col)
            return -1;
        return std::prev(it) - runs_.begin();
    }

    int64_t row_of_run(size_t run) const
    {
        return std::upper_bound(row_start_.begin(), row_start_.end(), run) - row_start_.begin() - 1;
    }

    void fill(int64_t start)
    {
        if (reached_[static_cast<size_t>(start)])
            return;
        std::vector<size_t> todo{static_cast<size_t>(start)};
        reached_[static_cast<size_t>(start)] = 1;
        for (size_t done = 0; !todo.empty(); ++done) {
            if ((done & 4095) == 0 && Clock::now() >= deadline_) {
                late_ = true;
                return;
            }
            const size_t run = todo.back();
            todo.pop_back();
            const int64_t row = row_of_run(run);
            // Out past a side or the floor of the level: nothing out there
            // holds him, and the fill no longer proves anything.
            if (row >= SKY_ROWS && (runs_[run].lo == 0 || runs_[run].hi == cols_ - 1 || row == rows_ - 1))
                open_ = true;
            for (int64_t next : {row - 1, row + 1})
                if (next >= 0 && next < rows_)
                    spread(runs_[run], next, todo);
        }
    }

    // Queues the unreached runs of `row` that share a column with `from`.
    void spread(const Run& from, int64_t row, std::vector<size_t>& todo)
    {
        const auto first = runs_.begin() + static_cast<std::ptrdiff_t>(row_start_[static_cast<size_t>(row)]);
        const auto last = runs_.begin() + static_cast<std::ptrdiff_t>(row_start_[static_cast<size_t>(row) + 1]);
        auto it = std::lower_bound(first, last, from.lo, [](const Run& r, int64_t c) { return r.hi < c; });
        for (; it != last && it->lo <= from.hi; ++it) {
            const auto i = static_cast<size_t>(it - runs_.begin());
            if (!reached_[i]) {
                reached_[i] = 1;
                todo.push_back(i);
            }
        }
    }

    // One reach of the climb: every column from `lo` to `hi` is climbed
    // down to `depth` (every row above it too).
    struct Reach {
        int64_t depth;
        int64_t lo;
        int64_t hi;
    };

    // Raises every column's climb to a jump's push below the lowest reached
    // empty tile within `across` columns, and along the walls he may slide
    // through; false when no column rose.
    bool raise_climb(int64_t across, int64_t down)
    {
        std::vector<Reach> reaches;
        for (int64_t row = 0; row < rows_; ++row)
            for (size_t i = row_start_[static_cast<size_t>(row)]; i < row_start_[static_cast<size_t>(row) + 1]; ++i)
                if (reached_[i])
                    reaches.push_back({std::min(rows_ - 1, row + down), runs_[i].lo - across, runs_[i].hi + across});
        slides(reaches);
        const bool rose = paint(reaches);
        late_ = late_ || Clock::now() >= deadline_;
        return rose;
    }

    // Inside walls, walking carries the knight along a row's whole run of
    // walls in one frame: the sideways resolution sets his edge on the far
    // side of every wall he overlaps, one after the other, and each puts
    // him into the next. He keeps his rows and comes out up to his width
    // past the run's end. So a run that a climb reaches in some column is
    // reached in all of its columns, as deep as he may stand there, though
    // no deeper than a body on that row stands.
    void slides(std::vector<Reach>& reaches) const
    {
        const RangeMax most(climbed_);
        const int64_t body = (KNIGHT_HEIGHT + TILE - 1) / TILE;
        for (int64_t row = 0; row < rows_; ++row) {
            int64_t from = 0;
            auto wall_run = [&](int64_t lo, int64_t hi) {
                if (lo > hi)
                    return;
                const int64_t deepest = most.most(static_cast<size_t>(lo), static_cast<size_t>(hi));
                if (deepest >= row)
                    reaches.push_back({std::min(deepest, row + body), lo - body, hi + body});
            };
            for (size_t i = row_start_[static_cast<size_t>(row)]; i < row_start_[static_cast<size_t>(row) + 1]; ++i) {
                wall_run(from, runs_[i].lo - 1);
                from = runs_[i].hi + 1;
            }
            wall_run(from, cols_ - 1);
        }
    }

    // Each column takes the deepest reach over it: the deepest first, and a
    // column once painted is skipped through `next`. False when none rose.
    bool paint(std::vector<Reach>& reaches)
    {
        std::sort(reaches.begin(), reaches.end(), [](const Reach& a, const Reach& b) { return a.depth > b.depth; });
        std::vector<int64_t> next(static_cast<size_t>(cols_) + 1);
        std::iota(next.begin(), next.end(), 0);
        auto find = [&next](int64_t c) {
            while (next[static_cast<size_t>(c)] != c)
                c = next[static_cast<size_t>(c)] = next[static_cast<size_t>(next[static_cast<size_t>(c)])];
            return c;
        };
        bool rose = false;
        for (const Reach& r : reaches) {
            const int64_t hi = std::min(cols_ - 1, r.hi);
            for (int64_t c = find(std::max<int64_t>(0, r.lo)); c <= hi; c = find(c)) {
                if (climbed_[static_cast<size_t>(c)] < r.depth) {
                    climbed_[static_cast<size_t>(c)] = r.depth;
                    rose = true;
                }
                next[static_cast<size_t>(c)] = c + 1;
            }
        }
        return rose;
    }

    int64_t cols_;
    int64_t rows_;
    std::vector<Run> runs_;
    std::vector<size_t> row_start_;  // per row, into runs_; one more at the end
    std::vector<char> reached_;      // per run
    // Per column, the lowest row a climb reached (every row above it too);
    // -1 where none did.
    std::vector<int64_t> climbed_;
    Clock::time_point deadline_;
    bool open_ = false;
    bool late_ = false;
};

bool touches(const RunFill& fill, const PixelRect& r)
{
    for (int64_t c = RunFill::col_of(r.left()); c <= RunFill::col_of(int64_t{r.right()} - 1); ++c)
        for (int64_t row = RunFill::row_of(r.top()); row <= RunFill::row_of(int64_t{r.bottom()} - 1); ++row)
            if (fill.reached(c, row))
                return true;
    return false;
}

Kinds kinds_touched(const RunFill& fill, const Level& level)
{
    Kinds kinds = 0;
    for (const LyingGift& gift : level.gifts)
        if (touches(fill, gift.rect))
            kinds |= kind_bit(gift.kind);
    return kinds;
}

// Whether the knight may stand where a set-down is allowed: a reached tile
// holds a centre in the band beside her.
bool band_reached(const RunFill& fill, const PixelRect& her)
{
    const int64_t x = her.centerx();
    return fill.columns_reached(RunFill::col_of(x - SET_DOWN_FAR), RunFill::col_of(x - SET_DOWN_NEAR)) ||
        fill.columns_reached(RunFill::col_of(x + SET_DOWN_NEAR), RunFill::col_of(x + SET_DOWN_FAR));
}

bool starts_in_walls(const Level& level)
{
    return std::any_of(level.walls.begin(), level.walls.end(),
                       [&level](const Tile& c) { return c.rect.overlaps(level.knight); });
}

// The fastest fall that cannot pass a floor. A fall moves the knight's top
// by its speed, and his whole body then lands on the top of the highest
// wall it overlaps, never below it. A wall is skipped only when a frame's
// move leaves a gap between where he was and where he is that a whole tile
// fits in: a move of his height and a tile. Anything slower meets every
// wall in his way. (A move is the speed cut toward zero, or rounded up
// above the level's top, so one pixel is kept in hand.)
constexpr double FASTEST_SAFE_FALL = KNIGHT_HEIGHT + TILE - 1;

// Why a fall inside what the fill reached could pass a floor, or "".
std::string too_long_a_fall(const RunFill& fill, size_t gifts)
{
    const auto [top, bottom] = fill.open_rows_spanned();
    if (bottom < top)
        return "";
    // His body is in the empty tiles reached at the top of a fall and at its
    // end. Only above the sky the fill keeps can he be higher: a jump from
    // the roof, or from a stack of every gift's block on it.
    int64_t drop = (bottom - top + 1) * TILE - KNIGHT_HEIGHT;
    if (top == 0)
        drop += jump_rise() + static_cast<int64_t>(gifts) * TILE;
    const double fastest = fastest_fall(drop);
    if (fastest < FASTEST_SAFE_FALL)
        return "";
    return "a fall of up to " + std::to_string(drop) + " px lies within what the knight may reach, and nothing caps " +
        "a fall's speed: falling " + std::to_string(static_cast<long long>(fastest)) +
        " px a frame, his height and a tile, he may pass a floor between two frames";
}

}  // namespace

double fastest_fall(long long drop)
{
    // Gravity adds 0.8 px a frame, so n frames from rest the speed is
    // 4n/5; a frame's move is that cut toward zero, taken a fifth of a pixel
    // short so that the sums of 0.8 the game adds up never move further.
    // The fewer pixels a frame, the faster the body is when it has fallen
    // `drop`.
    long long frames = 0;
    for (long long fallen = 0; fallen <= drop;) {
        ++frames;
        fallen += std::max(0LL, (4 * frames - 1) / 5);
    }
    return frames * GRAVITY;
}

Sealed sealed_off(const Level& level, std::chrono::steady_clock::time_point deadline)
{
    Sealed sealed;
    sealed.reachable = ALL_KINDS;
    if (starts_in_walls(level)) {
        sealed.withheld = "the knight starts overlapping walls, and the game's collision fix-up moves him through them";
        return sealed;
    }
    RunFill fill(level, deadline);
    fill.seed(level.knight);
    const bool gift = kinds_touched(fill, level) != 0;
    if (level.princess && gift && band_reached(fill, *level.princess)) {
        const int64_t shove = SHOVE * static_cast<int64_t>(level.gifts.size() + 1);
        fill.climb((shove + TILE - 1) / TILE + 1, SHOVE_DOWN_ROWS);
    }
    if (fill.late()) {
        sealed.withheld = "the walk over the level's tiles ran out of time";
        return sealed;
    }
    if (fill.open())
        return sealed;
    if (std::string fall = too_long_a_fall(fill, level.gifts.size()); !fall.empty()) {
        sealed.withheld = fall;
        return sealed;
    }
    sealed.reachable = kinds_touched(fill, level);
    // Close enough to end: centres 100 px apart and feet 10 px at most, so
    // a tile within a tile of hers on every side.
    if (level.princess) {
        PixelRect around = *level.princess;
        around = PixelRect(around.left() - TILE, around.top() - TILE, around.w + 2 * TILE, around.h + 2 * TILE);
        sealed.princess = touches(fill, around);
    }
    return sealed;
}

}  // namespace orvellin
