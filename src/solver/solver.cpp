// SPDX-License-Identifier: MIT
#include "solver/solver.h"

#include "core/error.h"
#include "core/files.h"
#include "core/resources.h"
#include "replay/script.h"
#include "sim/entities.h"
#include "sim/events.h"
#include "sim/frame.h"
#include "sim/gifts.h"
#include "sim/level.h"
#include "sim/rules.h"
#include "sim/world_copy.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <mutex>
#include <optional>
#include <tuple>
#include <ostream>
#include <queue>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace orvellin {

namespace {

int kind_index(const std::string& kind)
{
    return gift_index(kind);
}

uint16_t kind_bit(const char* kind)
{
    return static_cast<uint16_t>(1u << kind_index(kind));
}

uint16_t impressive_bits()
{
    uint16_t bits = 0;
    for (const GiftKind& gift : GIFTS)
        if (gift.impresses)
            bits |= kind_bit(gift.kind);
    return bits;
}

constexpr uint16_t ALL_KINDS = (1u << 10) - 1;

// The kinds an ending may have delivered at its end, the kinds of which it
// needs every one (`every`) or at least one (`one_of`).
struct Wanted {
    uint16_t allowed = ALL_KINDS;
    uint16_t every = 0;
    uint16_t one_of = 0;
};

Wanted wanted(Ending ending)
{
    switch (ending) {
    case Ending::all: return {ALL_KINDS, ALL_KINDS, 0};
    case Ending::star: return {ALL_KINDS, kind_bit("star"), 0};
    case Ending::impressed: return {static_cast<uint16_t>(ALL_KINDS & ~kind_bit("star")), 0, impressive_bits()};
    case Ending::tasteful:
        return {static_cast<uint16_t>(ALL_KINDS & ~kind_bit("star") & ~impressive_bits()), 0, 0};
    }
    return {};
}

// Kinds still needed after `delivered`, counted as set-downs still to come.
int missing(const Wanted& w, uint16_t delivered)
{
    int count = std::popcount(static_cast<unsigned>(w.every & ~delivered));
    if (w.one_of && !(w.one_of & delivered))
        ++count;
    return count;
}

// True when a gift of `kind` brings the ending nearer with `slots` set-downs left.
bool useful(const Wanted& w, uint16_t delivered, int kind, int slots)
{
    const uint16_t bit = static_cast<uint16_t>(1u << kind);
    if (!(w.allowed & bit) || slots <= 0)
        return false;
    if (w.every == ALL_KINDS && (delivered & bit))
        return false;  // a second of a kind is a set-down the ending cannot spare
    if (slots > missing(w, delivered))
        return true;
    return ((w.every & ~delivered) & bit) || (w.one_of && !(w.one_of & delivered) && (w.one_of & bit));
}

uint16_t kinds_of(const std::set<std::string>& kinds)
{
    uint16_t bits = 0;
    for (const std::string& kind : kinds)
        if (int k = kind_index(kind); k >= 0)
            bits |= static_cast<uint16_t>(1u << k);
    return bits;
}

std::set<std::string> kind_names(uint16_t bits)
{
    std::set<std::string> names;
    for (size_t k = 0; k < GIFTS.size(); ++k)
        if (bits & (1u << k))
            names.insert(GIFTS[k].kind);
    return names;
}

// A gift block as the search keeps it: what moves it.
struct BlockState {
    int32_t x = 0;
    int32_t y = 0;
    double vy = 0;
};

// One state of the simulation as far as it decides what happens next: the
// animations of knight, gifts and princess never change a motion, so they
// are left out, and states that differ only in them are one.
struct Node {
    PixelRect rect;
    double vy = 0;
    int vx = 0;
    bool on_ground = false;
    int8_t carrying = -1;
    int8_t last = -1;  // the kind delivered last: the princess's message
    uint16_t delivered = 0;
    uint64_t ground = 0;  // bit i: the i-th gift of the level still lies there
    std::vector<BlockState> blocks;
    int32_t parent = -1;
    Move move;
    int32_t frames = 0;  // since the title screen's frame
};

uint64_t mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    return h ^ (h >> 33);
}

// States this close are one: an eighth of a tile and a pixel a frame of
// speed apart, they lead to the same places, and merging them keeps the
// search to thousands of states a place instead of millions.
uint64_t key_of(const Node& n)
{
    auto near = [](int32_t v) { return static_cast<uint32_t>(v >> 3); };
    uint64_t h = mix(0, near(n.rect.x));
    h = mix(h, near(n.rect.y));
    h = mix(h, static_cast<uint64_t>(static_cast<int64_t>(std::lround(n.vy))));
    h = mix(h, (n.on_ground ? 1u : 0u) | (static_cast<uint32_t>(n.carrying + 1) << 1) |
                   (static_cast<uint32_t>(n.delivered) << 8));
    h = mix(h, n.ground);
    for (const BlockState& b : n.blocks) {
        h = mix(h, (static_cast<uint64_t>(near(b.x)) << 32) | near(b.y));
        h = mix(h, b.vy != 0);
    }
    return h;
}

// The six ways of holding the polled keys.
const HeldKeys HOLDS[] = {
    {false, true, false}, {true, false, false}, {false, false, false},
    {false, true, true},  {true, false, true},  {false, false, true},
};
// Frames a move lasts: short enough to catch a ledge, long enough that a
// route is few moves.
constexpr int MOVE_FRAMES = 6;
// What a frame already walked weighs against a frame still to walk: below 1
// the search is greedy, and finds long routes fast.
constexpr double FRAME_WEIGHT = 0.1;
// States a leg (from one set-down to the next) may expand before it gives up.
constexpr size_t LEG_STATES = 250'000;
// Set-downs beyond which a route is searched leg by leg.
constexpr int LEG_SET_DOWNS = 4;
// A leg is short and searched alone, so it can afford to weigh the frames
// walked more: shorter legs, at a few times the states (0.35 was the best
// of 0.1 to 0.6 on the shipped level).
constexpr double LEG_FRAME_WEIGHT = 0.35;

class Search {
public:
    Search(const World& level, int width, int height, Ending ending, const SolveLimits& limits)
        : ending_(ending), wanted_(wanted(ending)), limits_(limits), camera_(width, height), height_(height)
    {
        auto start = copy_world(level);
        start->held_keys = [this] { return keys_; };
        // The title screen's frame: any key starts the game and that frame
        // already steps the world.
        ScreenState state = ScreenState::start;
        bool run = true;
        step_frame(*start, camera_, state, run, 0, {key_press_event(SDLK_RETURN)});
        ++steps_;
        for (const LyingGift& gift : start->lying_gifts)
            lying_.push_back({gift.rect, kind_index(gift.sprite.name)});
        worlds_.push_back(std::move(start));
        const World& w = *worlds_[0];
        if (w.princess) {
            princess_x_ = w.princess->rect.centerx();
            princess_feet_ = w.princess->rect.bottom();
        }
        map_level();
    }

    Solution run();

private:
    struct Lying {
        PixelRect rect;
        int kind;
    };
    struct Tracked {
        uint64_t ground = 0;
        uint16_t delivered = 0;
        int8_t last = -1;
    };

    Node from_world(const World& w, const Node& parent) const;
    World& restore(const Node& n);
    // Steps `move` from `n`; the child, or nothing where the route ends badly.
    std::optional<Node> step(const Node& n, const Move& move, int32_t parent, bool& goal);
    double heuristic(const Node& n) const;
    double band_distance(int x, int feet) const;
    int blocks_estimate() const;
    // Blocks a set-down now would stand on top of, itself counted.
    static int stack_height(const Node& n);
    // The knight's cell: his centre and feet in half tiles.
    static uint64_t cell_of(int x, int feet);
    // Frames from the knight's cell to a field's goal, else the straight way.
    double frames_to(const std::vector<float>& field, int x, int feet, double straight) const;
    std::vector<float> field_to(const std::vector<char>& goal, const std::vector<float>& start_cost) const;
    void map_level();
    void sync_tracked(World& w, Tracked& t, const Node& n);

    Ending ending_;
    Wanted wanted_;
    SolveLimits limits_;
    Camera camera_;
    int height_;
    HeldKeys keys_;
    // worlds_[n]: a world with n placed gifts, into which states with n are restored.
    std::vector<std::unique_ptr<World>> worlds_;
    std::vector<Tracked> tracked_;
    std::vector<Lying> lying_;
    int princess_x_ = 0;
    int princess_feet_ = 0;
    double cycle_ = 0;
    // The level as the knight alone can walk it, without gifts or blocks:
    // cells he reached, which cell leads to which, and from every cell the
    // frames to each gift, to the band beside her, to her.
    std::unordered_map<uint64_t, int32_t> cells_;
    std::vector<std::vector<std::pair<int32_t, float>>> into_;
    std::vector<std::vector<float>> to_gift_;
    std::vector<float> to_band_;
    std::vector<float> to_her_;
    std::vector<double> gift_to_band_;
    Node root_;  // after the title screen's frame
    int target_ = 0;  // set-downs this round allows
    int max_stack_ = 2;  // blocks a column may hold
    long steps_ = 0;
    uint16_t picked_ = 0;
    uint16_t delivered_ = 0;
};

double Search::band_distance(int x, int feet) const
{
    // The near edge of the set-down band, on the nearer side: blocks set
    // down there become a stair to her.
    const double inner = 240;
    const double dx = std::min(std::abs(x - (princess_x_ - inner)), std::abs(x - (princess_x_ + inner)));
    return dx + std::abs(feet - princess_feet_);
}

int Search::blocks_estimate() const
{
    // The lowest rise from a floor under the band up to her feet, less a
    // jump: each set-down covers a tile of it.
    const World& w = *worlds_[0];
    std::unordered_set<uint64_t> walls;
    for (const GameObject* c : w.colliders)
        walls.insert((static_cast<uint64_t>(static_cast<uint32_t>(c->rect.x)) << 32) |
                     static_cast<uint32_t>(c->rect.y));
    long best = -1;
    for (int side : {-1, 1})
        for (int d = 224; d <= 544; d += TILE / 2) {
            const long x = princess_x_ + side * d;
            const long col = (x >= 0 ? x : x - TILE + 1) / TILE * TILE;
            for (long y = (princess_feet_ + TILE - 1) / TILE * TILE; y < height_; y += TILE) {
                uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(col)) << 32) |
                               static_cast<uint32_t>(static_cast<int32_t>(y));
                if (walls.count(key)) {
                    long rise = y - princess_feet_;
                    if (best < 0 || rise < best)
                        best = rise;
                    break;
                }
            }
        }
    if (best < 0)
        return 0;
    const long jump = 160;
    return best <= jump ? 0 : static_cast<int>((best - jump + TILE - 1) / TILE);
}

int Search::stack_height(const Node& n)
{
    // The new block's column: blocks resting on one another, each a tile
    // wide, their sides overlapping; one still settling, or a knight resting
    // a pixel above, counts as on it.
    int32_t left = n.rect.centerx() - TILE / 2, bottom = n.rect.bottom();
    int height = 1;
    for (bool more = true; more;) {
        more = false;
        for (const BlockState& b : n.blocks)
            if (std::abs(b.y - bottom) <= 8 && b.x < left + TILE && left < b.x + TILE) {
                ++height;
                left = b.x;
                bottom = b.y + TILE;
                more = true;
                break;
            }
    }
    return height;
}

uint64_t Search::cell_of(int x, int feet)
{
    const int32_t cx = (x >= 0 ? x : x - 31) / 32, cy = (feet >= 0 ? feet : feet - 31) / 32;
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

double Search::frames_to(const std::vector<float>& field, int x, int feet, double straight) const
{
    auto it = cells_.find(cell_of(x, feet));
    if (it == cells_.end() || !std::isfinite(field[static_cast<size_t>(it->second)]))
        return straight / WALK_SPEED;
    return field[static_cast<size_t>(it->second)];
}

std::vector<float> Search::field_to(const std::vector<char>& goal, const std::vector<float>& start_cost) const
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
        if (d > dist[static_cast<size_t>(at)])
            continue;
        for (auto [from, cost] : into_[static_cast<size_t>(at)])
            if (d + cost < dist[static_cast<size_t>(from)]) {
                dist[static_cast<size_t>(from)] = d + cost;
                open.emplace(d + cost, from);
            }
    }
    return dist;
}

void Search::map_level()
{
    // Every move of the knight alone, from the start, without S: what the
    // level's walls let him reach and how fast.
    std::vector<Node> nodes;
    std::unordered_set<uint64_t> seen;
    std::vector<std::tuple<int32_t, int32_t>> edges;
    auto cell_id = [this](const Node& n) {
        auto [it, fresh] = cells_.try_emplace(cell_of(n.rect.centerx(), n.rect.bottom()), static_cast<int32_t>(cells_.size()));
        return it->second;
    };
    tracked_.assign(1, {});
    for (size_t i = 0; i < lying_.size(); ++i)
        tracked_[0].ground |= uint64_t{1} << i;
    tracked_[0].delivered = kinds_of(worlds_[0]->delivered_gifts);
    Node root;
    root.ground = tracked_[0].ground;
    root = from_world(*worlds_[0], root);
    root_ = root;
    seen.insert(key_of(root));
    nodes.push_back(root);
    constexpr size_t most = 400'000;
    for (size_t at = 0; at < nodes.size() && nodes.size() < most; ++at) {
        const Node parent = nodes[at];
        const int32_t from = cell_id(parent);
        for (const HeldKeys& keys : HOLDS) {
            bool goal = false;
            std::optional<Node> child = step(parent, Move{keys, false, MOVE_FRAMES}, -1, goal);
            if (!child || goal)
                continue;
            edges.emplace_back(from, cell_id(*child));
            if (seen.insert(key_of(*child)).second)
                nodes.push_back(std::move(*child));
        }
        if ((at & 1023) == 0 && std::chrono::steady_clock::now() >= limits_.deadline)
            break;
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    into_.assign(cells_.size(), {});
    for (auto [from, to] : edges)
        if (from != to)
            into_[static_cast<size_t>(to)].emplace_back(from, static_cast<float>(MOVE_FRAMES));

    const size_t count = cells_.size();
    std::vector<std::pair<int, int>> where(count);
    for (const auto& [key, id] : cells_)
        where[static_cast<size_t>(id)] = {static_cast<int32_t>(key >> 32) * 32 + 16,
                                          static_cast<int32_t>(static_cast<uint32_t>(key)) * 32 + 16};
    for (const Lying& gift : lying_) {
        std::vector<char> goal(count, 0);
        for (size_t i = 0; i < count; ++i) {
            const PixelRect knight(where[i].first - 48, where[i].second - 128, 96, 128);
            goal[i] = knight.overlaps(gift.rect);
        }
        to_gift_.push_back(field_to(goal, {}));
    }
    std::vector<char> band(count, 0), her(count, 0);
    std::vector<float> placing(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const int dx = std::abs(where[i].first - princess_x_);
        band[i] = dx >= 224 && dx <= 544 && where[i].second >= princess_feet_;
        placing[i] = static_cast<float>(dx - 224) / WALK_SPEED;
        her[i] = dx <= 100 && std::abs(where[i].second - princess_feet_) <= 16;
    }
    to_band_ = field_to(band, placing);
    to_her_ = field_to(her, {});
    double total = 0;
    for (size_t g = 0; g < lying_.size(); ++g) {
        double best = band_distance(lying_[g].rect.centerx(), lying_[g].rect.bottom()) / WALK_SPEED;
        for (size_t i = 0; i < count; ++i)
            if (std::isfinite(to_gift_[g][i]) && to_gift_[g][i] == 0 && std::isfinite(to_band_[i]))
                best = std::min(best, static_cast<double>(to_band_[i]));
        gift_to_band_.push_back(best);
        total += best;
    }
    cycle_ = lying_.empty() ? 0 : 2 * total / static_cast<double>(lying_.size());
}

double Search::heuristic(const Node& n) const
{
    // In frames: what is left to walk, leg by leg, through the gifts still
    // to fetch and the band, to her.
    const int x = n.rect.centerx(), feet = n.rect.bottom();
    const int slots = target_ - static_cast<int>(n.blocks.size());
    // Blocks make a stair only together: each counts its distance from the
    // near edge of the band on the side of the first one.
    double placed = 0;
    if (!n.blocks.empty()) {
        const int side = n.blocks.front().x + TILE / 2 < princess_x_ ? -1 : 1;
        for (const BlockState& b : n.blocks)
            placed += std::abs(b.x + TILE / 2 - (princess_x_ + side * 240));
    }
    placed /= WALK_SPEED;
    const double to_her = 240.0 / WALK_SPEED;
    auto finish = [&]() -> double {
        if (missing(wanted_, n.delivered) > 0)
            return -1;
        return placed + frames_to(to_her_, x, feet, std::abs(x - princess_x_) + std::abs(feet - princess_feet_));
    };
    if (slots <= 0)
        return finish();
    if (n.carrying >= 0)
        return placed + frames_to(to_band_, x, feet, band_distance(x, feet)) + (slots - 1) * cycle_ + to_her;
    double best = -1;
    for (size_t i = 0; i < lying_.size(); ++i) {
        if (!(n.ground & (uint64_t{1} << i)) || !useful(wanted_, n.delivered, lying_[i].kind, slots))
            continue;
        const Lying& g = lying_[i];
        double d = frames_to(to_gift_[i], x, feet, std::abs(x - g.rect.centerx()) + std::abs(feet - g.rect.bottom())) +
                   gift_to_band_[i];
        if (best < 0 || d < best)
            best = d;
    }
    if (best < 0)
        return finish();
    return placed + best + (slots - 1) * cycle_ + to_her;
}

Node Search::from_world(const World& w, const Node& parent) const
{
    Node n;
    const Player& p = *w.player;
    n.rect = p.rect;
    n.vy = p.vy;
    n.vx = p.vx;
    n.on_ground = p.on_ground;
    n.carrying = static_cast<int8_t>(p.carrying ? kind_index(*p.carrying) : -1);
    n.delivered = kinds_of(w.delivered_gifts);
    n.last = parent.last;
    n.blocks.reserve(w.blocks.size());
    for (const Block* g : w.blocks)
        n.blocks.push_back({g->rect.x, g->rect.y, g->vy});
    if (w.blocks.size() > parent.blocks.size())
        n.last = static_cast<int8_t>(kind_index(w.blocks.back()->sprite.name));
    // Which of the level's gifts still lie: the list keeps its order.
    n.ground = 0;
    size_t j = 0;
    for (size_t i = 0; i < lying_.size() && j < w.lying_gifts.size(); ++i) {
        if (!(parent.ground & (uint64_t{1} << i)))
            continue;
        if (w.lying_gifts[j].rect == lying_[i].rect &&
            kind_index(w.lying_gifts[j].sprite.name) == lying_[i].kind) {
            n.ground |= uint64_t{1} << i;
            ++j;
        }
    }
    return n;
}

void Search::sync_tracked(World& w, Tracked& t, const Node& n)
{
    if (t.ground != n.ground) {
        w.lying_gifts.clear();
        for (size_t i = 0; i < lying_.size(); ++i)
            if (n.ground & (uint64_t{1} << i)) {
                LyingGift gift{lying_[i].rect, Sprite(GIFTS[static_cast<size_t>(lying_[i].kind)].kind)};
                w.lying_gifts.push_back(std::move(gift));
            }
        t.ground = n.ground;
    }
    if (t.delivered != n.delivered) {
        w.delivered_gifts = kind_names(n.delivered);
        t.delivered = n.delivered;
    }
    if (t.last != n.last) {
        w.princess_message = n.last < 0 ? "" : GIFTS[static_cast<size_t>(n.last)].answer;
        t.last = n.last;
    }
}

World& Search::restore(const Node& n)
{
    World& w = *worlds_[n.blocks.size()];
    Player& p = *w.player;
    p.rect = n.rect;
    p.vy = n.vy;
    p.vx = n.vx;
    p.on_ground = n.on_ground;
    if (n.carrying < 0)
        p.carrying.reset();
    else if (!p.carrying || *p.carrying != GIFTS[static_cast<size_t>(n.carrying)].kind)
        p.carrying = GIFTS[static_cast<size_t>(n.carrying)].kind;
    for (size_t i = 0; i < n.blocks.size(); ++i) {
        Block& g = *w.blocks[i];
        g.vy = n.blocks[i].vy;
        if (g.rect.x != n.blocks[i].x || g.rect.y != n.blocks[i].y) {
            g.rect.x = n.blocks[i].x;
            g.rect.y = n.blocks[i].y;
            w.collision.moved(w.colliders, g);
        }
    }
    sync_tracked(w, tracked_[n.blocks.size()], n);
    return w;
}

std::optional<Node> Search::step(const Node& n, const Move& move, int32_t parent, bool& goal)
{
    goal = false;
    World* w = &restore(n);
    std::unique_ptr<World> grown;
    if (move.press_s && n.carrying >= 0 && can_set_down(*w)) {
        // A set-down adds a block to the lists: it happens in a copy, which
        // becomes the world of states with one block more.
        grown = copy_world(*w);
        w = grown.get();
    }
    keys_ = move.keys;
    ScreenState state = ScreenState::game;
    bool run = true;
    const std::vector<SDL_Event> none;
    const std::vector<SDL_Event> s_key = {key_press_event(SDLK_s)};
    Move done = move;
    for (int f = 0; f < move.frames; ++f) {
        const bool ended = step_frame(*w, camera_, state, run, 0, f == 0 && move.press_s ? s_key : none);
        ++steps_;
        if (ended) {
            if (std::strcmp(end_message(w->delivered_gifts), ending_message(ending_)) != 0)
                return std::nullopt;
            goal = true;
            done.frames = f + 1;
            break;
        }
    }
    Node child = from_world(*w, n);
    child.parent = parent;
    child.move = done;
    child.frames = n.frames + done.frames;
    const size_t count = child.blocks.size();
    if (grown) {
        if (worlds_.size() <= count) {
            worlds_.resize(count + 1);
            tracked_.resize(count + 1);
        }
        if (!worlds_[count]) {
            worlds_[count] = std::move(grown);
            tracked_[count] = {child.ground, child.delivered, child.last};
        }
    } else {
        tracked_[count] = {child.ground, child.delivered, child.last};
    }
    if (child.carrying >= 0)
        picked_ |= static_cast<uint16_t>(1u << child.carrying);
    delivered_ |= child.delivered;
    if (child.rect.top() > height_)
        return std::nullopt;  // fell out of an open level
    return child;
}

Solution Search::run()
{
    const auto started = std::chrono::steady_clock::now();
    Solution result;
    const Node root = root_;


    int allowed_gifts = 0;
    for (const Lying& g : lying_)
        if (wanted_.allowed & (1u << g.kind))
            ++allowed_gifts;
    const int least = std::popcount(static_cast<unsigned>(wanted_.every)) + (wanted_.one_of ? 1 : 0);
    int first = std::max(least, blocks_estimate());
    max_stack_ = std::max(2, blocks_estimate());
    if (wanted_.every == ALL_KINDS)
        allowed_gifts = first = 10;
    first = std::min(first, allowed_gifts);

    size_t states = 0;
    bool out_of_budget = false;
    // Rounds of more set-downs, each a greedy best-first search: the cheapest
    // estimate of what is left to walk comes first.
    for (target_ = first; target_ <= allowed_gifts && !out_of_budget; ++target_) {
        std::vector<Node> nodes;
        std::unordered_set<uint64_t> seen;
        using Entry = std::pair<double, int32_t>;
        // One queue a set-down: the first state with a block more that comes
        // to the top is kept, and the search goes on from it alone, so that
        // later legs, which look longer than the estimate said, do not send
        // it back over every earlier one. A leg that finds nothing within
        // its share gives up, and the leg before it tries its next set-down
        // of a kind it has not tried yet.
        struct Leg {
            std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
            size_t blocks = 0;
            size_t expanded = 0;
            uint16_t tried = 0;  // kinds a set-down of this leg delivered
        };
        std::vector<Leg> legs(1);
        // A few set-downs are searched as one: the whole route stays in
        // view and comes out shorter. Many would swamp it.
        const bool by_legs = target_ > LEG_SET_DOWNS;
        // Leg by leg, a route found is only the best so far: the search goes
        // back and tries other gifts in earlier legs, keeping the shortest
        // route, until the time or the states run out.
        const bool anytime = by_legs;
        int32_t best = -1;
        int routes = 0;
        auto add = [&](Node&& n) {
            if (best >= 0 && n.frames >= nodes[static_cast<size_t>(best)].frames)
                return;
            if (!seen.insert(key_of(n)).second)
                return;
            const double h = heuristic(n);
            if (h < 0)
                return;
            nodes.push_back(std::move(n));
            // A little of the frames so far, so that of two ways to a place
            // the shorter wins.
            // A set-down comes first: the leg after it may look longer than
            // the estimate of carrying the gift about (the next gift lies
            // far), and would otherwise never be reached.
            const double first = by_legs && nodes.back().blocks.size() > legs.back().blocks ? 1e6 : 0;
            legs.back().open.emplace(h + (by_legs ? LEG_FRAME_WEIGHT : FRAME_WEIGHT) * nodes.back().frames - first, static_cast<int32_t>(nodes.size() - 1));
        };
        add(Node(root));
        int32_t goal_node = -1;
        while (!legs.empty() && goal_node < 0) {
            if ((states + nodes.size()) >= limits_.most_states ||
                ((steps_ & 255) == 0 && std::chrono::steady_clock::now() >= limits_.deadline)) {
                out_of_budget = true;
                break;
            }
            if (legs.back().open.empty() || (by_legs && legs.back().expanded >= LEG_STATES)) {
                legs.pop_back();
                continue;
            }
            const int32_t at = legs.back().open.top().second;
            legs.back().open.pop();
            ++legs.back().expanded;
            const Node parent = nodes[static_cast<size_t>(at)];
            if (by_legs && parent.blocks.size() > legs.back().blocks) {
                const uint16_t kind = static_cast<uint16_t>(1u << parent.last);
                if (anytime && (legs.back().tried & kind))
                    continue;
                legs.back().tried |= kind;
                legs.emplace_back();
                legs.back().blocks = parent.blocks.size();
            }
            const int slots = target_ - static_cast<int>(parent.blocks.size());
            bool may_s = false;
            if (parent.carrying >= 0) {
                // A block above her feet is no step towards her.
                // Nor a tower taller than a climb: a column more than two
                // blocks high stands in the way of every later walk to her,
                // unless the rise to her needs it.
                may_s = slots > 0 && parent.rect.bottom() >= princess_feet_ &&
                        stack_height(parent) <= max_stack_ && can_set_down(restore(parent));
            } else if (slots > 0) {
                const World& w = restore(parent);
                for (const LyingGift& g : w.lying_gifts)
                    if (g.rect.overlaps(w.player->rect)) {
                        may_s = useful(wanted_, parent.delivered, kind_index(g.sprite.name), slots);
                        break;
                    }
            }
            bool finished = false;
            for (int s = may_s ? 1 : 0; s >= 0 && goal_node < 0 && !finished; --s)
                for (const HeldKeys& keys : HOLDS) {
                    bool goal = false;
                    std::optional<Node> child = step(parent, Move{keys, s == 1, MOVE_FRAMES}, at, goal);
                    if (!child)
                        continue;
                    if (goal && anytime) {
                        if (best < 0 || child->frames < nodes[static_cast<size_t>(best)].frames) {
                            nodes.push_back(std::move(*child));
                            best = static_cast<int32_t>(nodes.size() - 1);
                        }
                        finished = true;
                        break;
                    }
                    if (goal) {
                        nodes.push_back(std::move(*child));
                        goal_node = static_cast<int32_t>(nodes.size() - 1);
                        break;
                    }
                    add(std::move(*child));
                }
            if (finished) {
                // Each route found sends the search one leg further back
                // than the last: a different gift early changes a route
                // more than a different place late.
                ++routes;
                for (int back = 0; back < routes && legs.size() > 1; ++back)
                    legs.pop_back();
            }
            if ((steps_ & 1023) < 12 && std::chrono::steady_clock::now() >= limits_.deadline)
                out_of_budget = true;
            if (out_of_budget)
                break;
        }
        if (goal_node < 0)
            goal_node = best;
        states += seen.size();
        if (goal_node >= 0) {
            for (int32_t i = goal_node; i > 0; i = nodes[static_cast<size_t>(i)].parent)
                result.moves.push_back(nodes[static_cast<size_t>(i)].move);
            std::reverse(result.moves.begin(), result.moves.end());
            result.frames = 1 + nodes[static_cast<size_t>(goal_node)].frames;
            result.outcome = Solution::found;
            break;
        }
    }
    result.states = states;
    result.steps = steps_;
    result.picked = kind_names(picked_);
    result.delivered = kind_names(delivered_);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

} // namespace

std::string impossible_reason(const World& level, Ending ending)
{
    if (!level.princess)
        return "the level has no princess (no \"y\" tile)";
    uint16_t lying = 0;
    for (const LyingGift& gift : level.lying_gifts)
        if (int k = kind_index(gift.sprite.name); k >= 0)
            lying |= static_cast<uint16_t>(1u << k);
    const Wanted w = wanted(ending);
    if (uint16_t absent = static_cast<uint16_t>(w.every & ~lying)) {
        std::string names;
        for (const std::string& kind : kind_names(absent))
            names += (names.empty() ? "" : ", ") + kind;
        return "no gift of a needed kind lies in the level: " + names;
    }
    if (w.one_of && !(w.one_of & lying))
        return "no horse, house, tower or dragon lies in the level";
    return "";
}

Solution solve(const World& level, int width, int height, Ending ending, const SolveLimits& limits)
{
    Solution result;
    result.why = impossible_reason(level, ending);
    if (!result.why.empty()) {
        result.outcome = Solution::impossible;
        return result;
    }
    if (level.lying_gifts.size() > 64) {
        result.why = "more than 64 gifts lie in the level; the solver follows 64 at most";
        return result;
    }
    return Search(level, width, height, ending, limits).run();
}

std::string script_text(const Solution& solution, Ending ending)
{
    ScriptWriter script;
    script.comment(std::string(ending_name(ending)) + " ending: \"" + ending_message(ending) + "\", " +
                   std::to_string(solution.frames) + " frames, found by orvellin-solve.");
    // The title screen's frame: any key starts the game.
    script.frames(HeldKeys{}, 1, {SDLK_RETURN});
    for (const Move& m : solution.moves)
        script.frames(m.keys, m.frames, m.press_s ? std::vector<SDL_Keycode>{SDLK_s} : std::vector<SDL_Keycode>{});
    return script.text();
}

namespace {

struct Options {
    std::vector<Ending> endings;
    double seconds = 280;
    std::string out = ".";
};

bool parse_options(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (arg == "--ending") {
            auto it = std::find_if(std::begin(ENDINGS), std::end(ENDINGS),
                                   [&](Ending e) { return value == ending_name(e); });
            if (it == std::end(ENDINGS))
                return false;
            if (std::find(options.endings.begin(), options.endings.end(), *it) == options.endings.end())
                options.endings.push_back(*it);
        } else if (arg == "--seconds") {
            char* end = nullptr;
            options.seconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(options.seconds > 0) || options.seconds > 1e6)
                return false;
        } else if (arg == "--out") {
            if (value.empty())
                return false;
            options.out = value;
        } else {
            return false;
        }
    }
    if (options.endings.empty())
        options.endings.assign(std::begin(ENDINGS), std::end(ENDINGS));
    return true;
}

std::string joined(const std::set<std::string>& kinds)
{
    std::string text;
    for (const std::string& kind : kinds)
        text += (text.empty() ? "" : ", ") + kind;
    return text.empty() ? "none" : text;
}

// Plays a written script on a fresh copy of the level, frame by frame as the
// game would; true when it ends on the end screen of `ending`, else why not.
bool replays_to(const std::string& script_path, const World& level, int width, int height, Ending ending,
                std::string& failure)
{
    std::string text;
    if (std::string error = read_text_file(script_path, text); !error.empty()) {
        failure = "the script cannot be read back: " + error;
        return false;
    }
    Script script;
    try {
        script = parse_script(text);
    } catch (const ScriptError& error) {
        failure = std::string("the script is bad: ") + error.what();
        return false;
    }
    auto world = copy_world(level);
    Camera camera(width, height);
    ScriptPlayer player(script);
    world->held_keys = [&player] { return player.held(); };
    ScreenState state = ScreenState::start;
    bool run = true;
    long end_frames = 0;
    for (ScriptPlayer::Step step; run && (step = player.next()) != ScriptPlayer::Step::end;) {
        if (step != ScriptPlayer::Step::frame)
            continue;
        const bool was_end = state == ScreenState::end;
        step_frame(*world, camera, state, run, end_frames, player.events());
        if (was_end)
            ++end_frames;
        else if (state == ScreenState::end)
            end_frames = 1;
    }
    if (state != ScreenState::end) {
        failure = "the replay does not end on the end screen";
        return false;
    }
    if (ending_of(world->delivered_gifts) != ending) {
        failure = "the replay's end screen does not say: " + std::string(ending_message(ending));
        return false;
    }
    return true;
}

} // namespace

int solve_main(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    Options options;
    if (!parse_options(argc, argv, options)) {
        err << "usage: orvellin-solve [--ending all|star|impressed|tasteful]... [--seconds N] [--out DIR]\n";
        return 2;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(options.seconds));
    std::vector<Solution> results(options.endings.size());
    World level;
    int width = 0, height = 0;
    try {
        std::tie(width, height) = load_map(level, resource_path("map.txt"));
    } catch (const std::exception& error) {
        err << "orvellin-solve: " << error.what() << '\n';
        return 1;
    }
    {
        // One ending a core: each search has worlds of its own.
        std::atomic<size_t> next{0};
        auto worker = [&] {
            for (size_t i = next++; i < options.endings.size(); i = next++)
                results[i] = solve(level, width, height, options.endings[i], SolveLimits{deadline});
        };
        const size_t threads =
            options.endings.size();
        std::vector<std::thread> pool;
        for (size_t t = 1; t < threads; ++t)
            pool.emplace_back(worker);
        worker();
        for (std::thread& t : pool)
            t.join();
    }

    int status = 0;
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    for (size_t i = 0; i < options.endings.size(); ++i) {
        const Ending ending = options.endings[i];
        Solution& r = results[i];
        out << ending_name(ending) << ": ";
        if (r.outcome == Solution::impossible) {
            out << "impossible: " << r.why << '\n';
            status = 1;
            continue;
        }
        if (r.outcome == Solution::found) {
            const std::string path = (std::filesystem::path(options.out) / ("ending_" + std::string(ending_name(ending)) + ".txt")).string();
            std::ofstream file(path);
            file << script_text(r, ending);
            file.close();
            std::string failure;
            if (!file) {
                err << "orvellin-solve: " << path << ": cannot write the script\n";
                return 1;
            }
            if (replays_to(path, level, width, height, ending, failure)) {
                out << "found: " << r.frames << " frames, " << path << " (" << r.states << " states, "
                    << r.steps << " frames simulated, " << std::fixed << std::setprecision(1) << r.seconds
                    << " s)\n";
                continue;
            }
            out << "not found: a route was found but its replay failed (" << failure << ")\n";
            status = 1;
            continue;
        }
        out << "not found within the budget (" << r.states << " states, " << std::fixed << std::setprecision(1)
            << r.seconds << " s): picked up " << joined(r.picked) << "; delivered " << joined(r.delivered);
        if (!r.why.empty())
            out << "; " << r.why;
        out << '\n';
        status = 1;
    }
    return status;
}

} // namespace orvellin
