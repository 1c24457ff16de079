// SPDX-License-Identifier: MIT
// The knight-alone map of the level and the fields of frames read from it.
#include "solver/level_map.h"

#include "sim/entities.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <queue>
#include <tuple>
#include <unordered_set>

namespace orvellin {

namespace {

// States the walk may reach: a bound on its time in a large open level.
constexpr size_t MAP_STATES = 400'000;
// What a walked state holds beyond its place in the list: its key in the
// seen set, its links (six moves), a cell and the cell's links.
constexpr size_t WALKED_BYTES = 48 + 6 * 12 + 64 + 6 * 8;

// Both halves go through uint32_t, so that a negative y does not spread its sign bits over the x
// half.
uint64_t tile_key(long x, long y)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(static_cast<int32_t>(y));
}

}  // namespace

double band_distance(const Her& her, int x, int feet)
{
    const double inner = BAND_INNER;
    // The nearer of the two inner edges, one on either side of her. At her own centre the distance
    // is the full inner offset, not 0, since he has to step away from her.
    const double dx = std::min(std::abs(x - (her.x - inner)), std::abs(x - (her.x + inner)));
    return dx + std::abs(feet - her.feet);
}

int blocks_estimate(const Level& level, const Her& her)
{
    const int height = level.height;
    std::unordered_set<uint64_t> walls;
    // Keyed by the corner's pixels, so the probes below are rounded to multiples of TILE to meet
    // these keys.
    for (const Tile& c : level.walls)
        walls.insert(tile_key(c.rect.x, c.rect.y));
    long best = -1;
    for (int side : {-1, 1})
        for (int d = SET_DOWN_NEAR; d <= SET_DOWN_FAR; d += TILE / 2) {
            const long x = her.x + side * d;
            // Rounds down for negative places too: x = -1 gives column -TILE, where plain division
            // would give column 0.
            const long col = (x >= 0 ? x : x - TILE + 1) / TILE * TILE;
            // Starts at the first tile row at or below her feet and goes down, so the first wall
            // met is the highest floor in that column and the search of the column can stop there.
            for (long y = (her.feet + TILE - 1) / TILE * TILE; y < height; y += TILE) {
                if (walls.count(tile_key(col, y))) {
                    long rise = y - her.feet;
                    if (best < 0 || rise < best)
                        best = rise;
                    break;
                }
            }
        }
    // No probe met a floor, so there is no rise to measure and no block is asked for.
    if (best < 0)
        return 0;
    const long jump = jump_rise();
    // Rounded up to whole blocks: a rise of one pixel or of a full tile beyond the jump needs 1
    // block, a tile and a pixel needs 2.
    return best <= jump ? 0 : static_cast<int>((best - jump + TILE - 1) / TILE);
}

LevelMap::LevelMap(Expander& expand, const Her& her, std::chrono::steady_clock::time_point deadline,
                   MemoryBudget* memory)
    : memory_(memory)
{
    // The walk comes first: it numbers the cells and lays the links, and the fields are sized by
    // the cell count.
    walk(expand, deadline, memory);
    // A field a gift, two bands and her: a float a cell each, and the goals.
    memory_.grow_or_stop(cells_.size() * (sizeof(float) + 1) * (expand.lying().size() + 4));
    // Must run before both cycles, which read the gift fields and the band fields it fills.
    measure(expand.lying(), her);
    measure_cycle(expand.lying(), her, false);
    measure_cycle(expand.lying(), her, true);
}

uint64_t LevelMap::cell_of(int x, int feet)
{
    // Rounds down on both sides of 0; cut toward zero, the cells just left and right of it would
    // become one.
    const int32_t cx = (x >= 0 ? x : x - (CELL - 1)) / CELL, cy = (feet >= 0 ? feet : feet - (CELL - 1)) / CELL;
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

int32_t LevelMap::cell_id(const Node& n)
{
    // The size is read before the insertion, so a new cell gets the next free number: ids run from
    // 0 without gaps and index the fields directly. A known cell keeps its id.
    auto [it, fresh] =
        cells_.try_emplace(cell_of(n.rect.centerx(), n.rect.bottom()), static_cast<int32_t>(cells_.size()));
    return it->second;
}

double LevelMap::frames_to(const std::vector<float>& field, int x, int feet, double straight) const
{
    auto it = cells_.find(cell_of(x, feet));
    // An infinite value is a cell the walk reached but from which no link leads on to the goal.
    // `field` must come from this map, as its ids are the indices.
    if (it == cells_.end() || !std::isfinite(field[static_cast<size_t>(it->second)]))
        return straight / WALK_SPEED;
    return field[static_cast<size_t>(it->second)];
}

// Dijkstra's search run backwards from all goals at once over the incoming links, so one run gives
// the frames for every cell.
std::vector<float> LevelMap::field_to(const std::vector<char>& goal, const std::vector<float>& start_cost) const
{
    const size_t count = into_.size();
    std::vector<float> dist(count, std::numeric_limits<float>::infinity());
    using Entry = std::pair<float, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    for (size_t i = 0; i < count; ++i)
        if (goal[i]) {
            dist[i] = start_cost.empty() ? 0.0f : start_cost[i];
            open.emplace(dist[i], static_cast<int32_t>(i));
        }
    while (!open.empty()) {
        auto [d, at] = open.top();
        open.pop();
        // The queue keeps outdated entries when a cell improves; only the one that matches the
        // cell's best is expanded.
        if (d > dist[static_cast<size_t>(at)])
            continue;
        for (auto [from, cost] : into_[static_cast<size_t>(at)])
            if (d + cost < dist[static_cast<size_t>(from)]) {
                // Goal cells can improve as well: one starting at 20, with a link of 4 to a goal
                // starting at 0, ends at 4.
                dist[static_cast<size_t>(from)] = d + cost;
                open.emplace(d + cost, from);
            }
    }
    return dist;
}

void LevelMap::walk(Expander& expand, std::chrono::steady_clock::time_point deadline, MemoryBudget* memory)
{
    // The states and links are held only while walking; the cells, for good.
    MemoryShare walking(memory);
    std::vector<Node> nodes;
    std::unordered_set<uint64_t> seen;
    std::vector<std::tuple<int32_t, int32_t>> edges;
    seen.insert(key_of(expand.root()));
    nodes.push_back(expand.root());
    // The list is its own queue: children go on its end, so states are walked breadth first. Every
    // break below leaves a smaller map that is still used.
    for (size_t at = 0; at < nodes.size() && nodes.size() < MAP_STATES; ++at) {
        // A copy, since adding children may move the list.
        const Node parent = nodes[at];
        const int32_t from = cell_id(parent);
        for (const HeldKeys& keys : HOLDS) {
            bool goal = false;
            std::optional<Node> child = expand.step(parent, Move{keys, false, MOVE_FRAMES}, -1, goal);
            if (!child || goal)
                continue;
            // Linked even if the child's state was seen before, because another way into a cell
            // still counts. The cell is read before the child is moved from.
            edges.emplace_back(from, cell_id(*child));
            if (seen.insert(key_of(*child)).second)
                nodes.push_back(std::move(*child));
        }
        if (!memory_.grow(WALKED_BYTES))
            break;
        // The list grows by doubling, counted before it does.
        if (nodes.capacity() - nodes.size() < std::size(HOLDS)) {
            // Keeps room for one state's children under every hold. A capacity of 1 asks for 1025
            // places, then 1025 for 2050.
            const size_t more = std::max<size_t>(nodes.capacity(), 1024);
            if (!walking.grow(more * sizeof(Node)))
                break;
            nodes.reserve(nodes.capacity() + more);
        }
        // The clock is read every 1024 states: reading it costs more than a state.
        if ((at & 1023) == 0 && std::chrono::steady_clock::now() >= deadline)
            break;
    }
    std::sort(edges.begin(), edges.end());
    // Many states share a cell pair, and every link costs the same, so one of each is enough;
    // unique needs the sorted order.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    into_.assign(cells_.size(), {});
    for (auto [from, to] : edges)
        if (from != to)
            into_[static_cast<size_t>(to)].emplace_back(from, static_cast<float>(MOVE_FRAMES));
}

std::vector<std::pair<int, int>> LevelMap::cell_centres() const
{
    std::vector<std::pair<int, int>> where(cells_.size());
    // Undoes cell_of's packing; the casts to int32_t bring negative cells back.
    for (const auto& [key, id] : cells_)
        where[static_cast<size_t>(id)] = {static_cast<int32_t>(key >> 32) * CELL + CELL / 2,
                                          static_cast<int32_t>(static_cast<uint32_t>(key)) * CELL + CELL / 2};
    return where;
}

void LevelMap::measure(const std::vector<Lying>& lying, const Her& her)
{
    const size_t count = cells_.size();
    const std::vector<std::pair<int, int>> where = cell_centres();
    for (const Lying& gift : lying) {
        std::vector<char> goal(count, 0);
        for (size_t i = 0; i < count; ++i) {
            // The knight's box with his feet and centre on the cell's centre.
            const PixelRect knight(where[i].first - KNIGHT_WIDTH / 2, where[i].second - KNIGHT_HEIGHT, KNIGHT_WIDTH,
                                   KNIGHT_HEIGHT);
            goal[i] = knight.overlaps(gift.rect);
        }
        to_gift_.push_back(field_to(goal, {}));
    }
    std::vector<char> band(count, 0), low(count, 0), close(count, 0);
    std::vector<float> placing(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const int dx = std::abs(where[i].first - her.x);
        band[i] = dx >= SET_DOWN_NEAR && dx <= SET_DOWN_FAR;
        // y grows downward, so feet no higher than hers have the larger y.
        low[i] = band[i] && where[i].second >= her.feet;
        // Frames to walk in to the band's near edge. Negative closer to her than that, but those
        // cells are not goals, so the value goes unread.
        placing[i] = static_cast<float>(dx - SET_DOWN_NEAR) / WALK_SPEED;
        close[i] = dx <= REACH_ACROSS && std::abs(where[i].second - her.feet) <= FEET_TOLERANCE;
    }
    band_[false].field = field_to(low, placing);
    band_[true].field = field_to(band, placing);
    to_her_ = field_to(close, {});
}

void LevelMap::measure_cycle(const std::vector<Lying>& lying, const Her& her, bool anywhere)
{
    // From the cells where the knight overlaps a gift, the best way on to the
    // band; with no such cell, the straight way.
    Band& band = band_[anywhere];
    double total = 0;
    for (size_t g = 0; g < lying.size(); ++g) {
        double best = band_distance(her, lying[g].rect.centerx(), lying[g].rect.bottom()) / WALK_SPEED;
        // A 0 in the gift's field marks a cell where the knight overlaps it, as goals start at 0
        // there.
        for (size_t i = 0; i < cells_.size(); ++i)
            if (std::isfinite(to_gift_[g][i]) && to_gift_[g][i] == 0 && std::isfinite(band.field[i]))
                best = std::min(best, static_cast<double>(band.field[i]));
        band.from_gift.push_back(best);
        total += best;
    }
    // Doubled for the way out and back: gifts at 30 and 50 frames give 2 * 80 / 2 = 80.
    band.cycle = lying.empty() ? 0 : 2 * total / static_cast<double>(lying.size());
}

}  // namespace orvellin
