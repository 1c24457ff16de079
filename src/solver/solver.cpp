// SPDX-License-Identifier: MIT
// The search's rounds: more set-downs each round, each a greedy best-first
// search over the game's own frames, guided by the knight-alone map.
#include "solver/solver.h"

#include "replay/script.h"
#include "sim/entities.h"
#include "sim/rules.h"
#include "solver/expand.h"
#include "solver/frontier.h"
#include "solver/level_map.h"
#include "solver/route.h"
#include "solver/sealed.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace orvellin {

namespace {

// Blocks a column may always hold: a column more than two blocks high stands
// in the way of every later walk to her, unless the rise to her needs it.
constexpr int LEAST_STACK = 2;
// Pixels between a block's top and what rests on it that still count as
// resting: a block still settling, a knight a pixel above.
constexpr int RESTING = 8;

Her her_of(const Level& level)
{
    if (!level.princess)
        return {};
    return {level.princess->centerx(), level.princess->bottom()};
}

// Why a search stopped short of trying everything.
enum class Stop { none, states, time, memory };

class Search {
public:
    Search(const Prepared& prepared, Ending ending, const SolveLimits& limits)
        : wanted_(wanted(ending)), limits_(limits),
          expand_(prepared.level, ending, limits.memory),
          her_(her_of(expand_.level())), map_(*prepared.map)
    {
    }

    Solution run();

private:
    // In frames: what is left to walk, leg by leg, through the gifts still
    // to fetch and the band, to her; below 0 where the ending is out of reach.
    double heuristic(const Node& n) const;
    // In frames: what the blocks placed cost the rest of the route, as a
    // stair still to be pushed together or as blocks in her way.
    double placed_distance(const Node& n) const;
    // Blocks a set-down now would stand on top of, itself counted.
    static int stack_height(const Node& n);
    // The first round's set-downs and the most any round allows; sets the
    // tallest column the rounds may build.
    std::pair<int, int> rounds();
    // One round's search; the goal state, or -1.
    int32_t search_round(Frontier& frontier, size_t states, Stop& stop);
    // The rules an exhausted search kept to, in words.
    std::string rules(bool cut) const;
    // Every round of one pass; the goal state's route in `result`, or why
    // it stopped in `stop`.
    void run_pass(Solution& result, size_t& states, Stop& stop, bool& cut);
    // Steps every move from one state; a goal state kept, or -1.
    int32_t expand_node(Frontier& frontier, int32_t at);
    // Whether S is worth a try from `parent`: a set-down or a useful pick-up.
    bool may_press_s(const Node& parent);

    Wanted wanted_;
    SolveLimits limits_;
    Expander expand_;
    Her her_;
    const LevelMap& map_;
    int target_ = 0;               // set-downs this round allows
    int max_stack_ = LEAST_STACK;  // blocks a column may hold
    bool anywhere_ = false;        // set-downs above her feet too
    bool stair_ = true;            // her feet stand higher than a jump from the band's floor
};

double Search::placed_distance(const Node& n) const
{
    double placed = 0;
    if (!stair_) {
        // Her floor is reached without a stair: a block is only in the way,
        // and the nearer her the more it may stand in it (a block pushed into
        // the hole down to her hall plugs it). Each counts what it lacks of
        // the band's far edge; pushed beyond, it costs nothing.
        for (const BlockState& b : n.blocks)
            placed += std::max(0, SET_DOWN_FAR - std::abs(b.x + TILE / 2 - her_.x));
        return placed / WALK_SPEED;
    }
    // Blocks make a stair only together: each counts its distance from the
    // near edge of the band on the side of the first one.
    if (!n.blocks.empty()) {
        const int side = n.blocks.front().x + TILE / 2 < her_.x ? -1 : 1;
        for (const BlockState& b : n.blocks)
            placed += std::abs(b.x + TILE / 2 - (her_.x + side * BAND_INNER));
    }
    return placed / WALK_SPEED;
}

double Search::heuristic(const Node& n) const
{
    const int x = n.rect.centerx(), feet = n.rect.bottom();
    const int slots = target_ - static_cast<int>(n.blocks.size());
    const double placed = placed_distance(n);
    const double to_her = static_cast<double>(BAND_INNER) / WALK_SPEED;
    auto finish = [&]() -> double {
        if (missing(wanted_, n.delivered) > 0)
            return -1;
        return placed + map_.frames_to(map_.to_her(), x, feet, std::abs(x - her_.x) + std::abs(feet - her_.feet));
    };
    if (slots <= 0)
        return finish();
    if (n.carrying >= 0)
        return placed + map_.frames_to(map_.to_band(anywhere_), x, feet, band_distance(her_, x, feet)) +
            (slots - 1) * map_.cycle(anywhere_) + to_her;
    double best = -1;
    const std::vector<Lying>& lying = expand_.lying();
    for (size_t i = 0; i < lying.size(); ++i) {
        if (!(n.ground & (uint64_t{1} << i)) || !useful(wanted_, n.delivered, lying[i].kind, slots))
            continue;
        const Lying& g = lying[i];
        double d = map_.frames_to(map_.to_gift(i), x, feet,
                                  std::abs(x - g.rect.centerx()) + std::abs(feet - g.rect.bottom())) +
            map_.gift_to_band(i, anywhere_);
        if (best < 0 || d < best)
            best = d;
    }
    if (best < 0)
        return finish();
    return placed + best + (slots - 1) * map_.cycle(anywhere_) + to_her;
}

int Search::stack_height(const Node& n)
{
    // The new block's column: blocks resting on one another, each a tile
    // wide, their sides overlapping.
    int32_t left = n.rect.centerx() - TILE / 2, bottom = n.rect.bottom();
    int height = 1;
    for (bool more = true; more;) {
        more = false;
        for (const BlockState& b : n.blocks)
            if (std::abs(b.y - bottom) <= RESTING && b.x < left + TILE && left < b.x + TILE) {
                ++height;
                left = b.x;
                bottom = b.y + TILE;
                more = true;
                break;
            }
    }
    return height;
}

std::pair<int, int> Search::rounds()
{
    int allowed_gifts = 0;
    for (const Lying& g : expand_.lying())
        if (wanted_.allowed & (1u << g.kind))
            ++allowed_gifts;
    const int least = std::popcount(static_cast<unsigned>(wanted_.every)) + (wanted_.one_of ? 1 : 0);
    const int stair = blocks_estimate(expand_.level(), her_);
    int first = std::max(least, stair);
    max_stack_ = std::max(LEAST_STACK, stair);
    stair_ = stair > 0;
    // Every kind once: a set-down a kind, no more and no fewer.
    if (wanted_.every == ALL_KINDS)
        allowed_gifts = first = static_cast<int>(KIND_COUNT);
    return {std::min(first, allowed_gifts), allowed_gifts};
}

bool Search::may_press_s(const Node& parent)
{
    const int slots = target_ - static_cast<int>(parent.blocks.size());
    if (parent.carrying >= 0) {
        // In the first pass a block above her feet is taken for no step
        // towards her; the second tries the whole band. Never on a tower
        // taller than a climb.
        return slots > 0 && (anywhere_ || parent.rect.bottom() >= her_.feet) && stack_height(parent) <= max_stack_ &&
            can_set_down(expand_.level(), expand_.restore(parent));
    }
    if (slots <= 0)
        return false;
    const State& s = expand_.restore(parent);
    const std::vector<LyingGift>& gifts = expand_.level().gifts;
    for (size_t i = 0; i < gifts.size(); ++i)
        if (s.lying[i] && gifts[i].rect.overlaps(s.knight.rect))
            return useful(wanted_, parent.delivered, gifts[i].kind, slots);
    return false;
}

int32_t Search::expand_node(Frontier& frontier, int32_t at)
{
    // A copy: adding children may move the frontier's states.
    const Node parent = frontier.node(at);
    for (int s = may_press_s(parent) ? 1 : 0; s >= 0; --s)
        for (const HeldKeys& keys : HOLDS) {
            bool goal = false;
            std::optional<Node> child = expand_.step(parent, Move{keys, s == 1, MOVE_FRAMES}, at, goal);
            if (!child)
                continue;
            if (goal && frontier.by_legs()) {
                frontier.route_found(std::move(*child));
                return -1;
            }
            if (goal)
                return frontier.keep_goal(std::move(*child));
            frontier.add(std::move(*child));
        }
    return -1;
}

int32_t Search::search_round(Frontier& frontier, size_t states, Stop& stop)
{
    // The clock is read only every so many frames simulated: reading it
    // costs more than a frame.
    auto late = [this](long mask, long below) {
        return (expand_.steps() & mask) < below && std::chrono::steady_clock::now() >= limits_.deadline;
    };
    frontier.add(Node(expand_.root()));
    int32_t goal = -1;
    while (!frontier.empty() && goal < 0) {
        if ((states + frontier.size()) >= limits_.most_states) {
            stop = Stop::states;
            break;
        }
        if (late(255, 1)) {
            stop = Stop::time;
            break;
        }
        if (frontier.full()) {
            stop = Stop::memory;
            break;
        }
        const int32_t at = frontier.next();
        if (at < 0)
            continue;
        goal = expand_node(frontier, at);
        // A state's expansion simulates a dozen frames or more: any of the
        // first twelve of every 1024 marks a check.
        if (late(1023, 12)) {
            stop = Stop::time;
            break;
        }
    }
    return goal >= 0 ? goal : frontier.best();
}

std::string Search::rules(bool cut) const
{
    std::string text = "the six moves of " + std::to_string(MOVE_FRAMES) +
        " frames (left, right or neither, each with or without a jump), S only where it sets "
        "a gift down or picks up one the ending can use; states merged when the knight and "
        "every block stand in the same " +
        std::to_string(TILE / 8) +
        " px square and the knight's fall speeds round to the same pixels a frame; a gift set "
        "down on a column of at most " +
        std::to_string(max_stack_) + " blocks";
    if (wanted_.every == ALL_KINDS)
        text += ", and one gift of each kind";
    if (cut)
        text += "; leg by leg, each leg after the " + std::to_string(LEG_SET_DOWNS) +
            "th set-down tried a set-down of each kind once and gave up after its share of states";
    return text;
}

void Search::run_pass(Solution& result, size_t& states, Stop& stop, bool& cut)
{
    const auto [first, allowed_gifts] = rounds();
    for (target_ = first; target_ <= allowed_gifts && stop == Stop::none; ++target_) {
        Frontier frontier(target_ > LEG_SET_DOWNS, [this](const Node& n) { return heuristic(n); }, limits_.memory);
        const int32_t goal = search_round(frontier, states, stop);
        states += frontier.seen();
        cut = cut || frontier.cut();
        if (goal >= 0) {
            result.moves = moves_to(frontier.nodes(), goal);
            result.frames = 1 + frontier.node(goal).frames;
            result.outcome = Solution::found;
            return;
        }
    }
}

Solution Search::run()
{
    const auto started = std::chrono::steady_clock::now();
    Solution result;
    size_t states = 0;
    Stop stop = Stop::none;
    bool cut = false;
    // First with set-downs no higher than her feet, where stairs to her
    // stand and the search is quick; only when that tries everything, with
    // set-downs anywhere in the band, where a level may have its only floor.
    anywhere_ = false;
    try {
        run_pass(result, states, stop, cut);
        if (result.outcome != Solution::found && stop == Stop::none) {
            anywhere_ = true;
            cut = false;
            run_pass(result, states, stop, cut);
        }
    } catch (const MemoryCapReached&) {
        stop = Stop::memory;
    }
    if (result.outcome != Solution::found) {
        result.outcome = stop == Stop::states ? Solution::state_cap
            : stop == Stop::time              ? Solution::time_budget
            : stop == Stop::memory            ? Solution::memory_cap
                                              : Solution::exhausted;
        if (result.outcome == Solution::exhausted)
            result.why = rules(cut);
    }
    result.states = states;
    result.steps = expand_.steps();
    result.picked = kind_names(expand_.picked());
    result.delivered = kind_names(expand_.delivered());
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

// The kinds in `bits` in the table's order, the last after `last` ("or", "and").
std::string either_of(Kinds bits, const char* last)
{
    std::string text;
    const int count = std::popcount(static_cast<unsigned>(bits));
    int listed = 0;
    for (size_t k = 0; k < KIND_COUNT; ++k)
        if (bits & (1u << k)) {
            text += listed == 0 ? "" : listed + 1 == count ? std::string(" ") + last + " " : ", ";
            text += GIFTS[k].kind;
            ++listed;
        }
    return text;
}

}  // namespace

std::string impossible_reason(const Level& level, Ending ending, std::string* no_proof,
                              std::chrono::steady_clock::time_point deadline)
{
    if (!level.princess)
        return "the level has no princess (no \"y\" tile)";
    Kinds lying = 0;
    for (const LyingGift& gift : level.gifts)
        lying |= kind_bit(gift.kind);
    const Wanted w = wanted(ending);
    if (Kinds absent = static_cast<Kinds>(w.every & ~lying))
        return "no gift of a needed kind lies in the level: " + either_of(absent, "and");
    if (w.one_of && !(w.one_of & lying))
        return "no " + either_of(w.one_of, "or") + " lies in the level";
    const Sealed sealed = sealed_off(level, deadline);
    if (no_proof)
        *no_proof = sealed.withheld;
    const std::string walls = " sealed off from the knight: no way through empty tiles leads there from him, "
                              "even allowing for his climb through walls once a gift is set down";
    if (!sealed.princess)
        return "the princess is" + walls;
    if (Kinds shut = static_cast<Kinds>(w.every & lying & ~sealed.reachable))
        return "every " + either_of(shut, "and") + " lies" + walls;
    if (w.one_of && !(w.one_of & sealed.reachable))
        return "every " + either_of(static_cast<Kinds>(w.one_of & lying), "and") + " lies" + walls;
    return "";
}

Prepared::Prepared(const Level& level_, std::chrono::steady_clock::time_point deadline, MemoryBudget* memory)
    : level(level_)
{
    if (level.gifts.size() > MOST_LYING)
        return;
    const auto started = std::chrono::steady_clock::now();
    // The walk never presses S, so no ending is ever reached in it: any
    // ending will do for its expander.
    try {
        Expander walker(level, Ending::all, memory);
        map = std::make_unique<LevelMap>(walker, her_of(walker.level()), deadline, memory);
    } catch (const MemoryCapReached&) {
        memory_cap = true;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

Prepared::~Prepared() = default;

Solution solve(const Prepared& prepared, Ending ending, const SolveLimits& limits)
{
    Solution result;
    std::string no_proof;
    result.why = impossible_reason(prepared.level, ending, &no_proof, limits.deadline);
    if (!result.why.empty()) {
        result.outcome = Solution::impossible;
        return result;
    }
    if (prepared.memory_cap) {
        result.outcome = Solution::memory_cap;
        return result;
    }
    if (!prepared.map) {
        result.outcome = Solution::refused;
        result.why = "more than " + std::to_string(MOST_LYING) + " gifts lie in the level; the search follows " +
            std::to_string(MOST_LYING) + " at most";
        return result;
    }
    try {
        result = Search(prepared, ending, limits).run();
    } catch (const MemoryCapReached&) {
        result.outcome = Solution::memory_cap;
        return result;
    }
    result.seconds += prepared.seconds;
    result.no_proof = no_proof;
    return result;
}

Solution solve(const Level& level, Ending ending, const SolveLimits& limits)
{
    Solution result;
    result.why = impossible_reason(level, ending, nullptr, limits.deadline);
    if (!result.why.empty()) {
        result.outcome = Solution::impossible;
        return result;
    }
    return solve(Prepared(level, limits.deadline), ending, limits);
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

}  // namespace orvellin
