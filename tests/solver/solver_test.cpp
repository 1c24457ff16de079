// SPDX-License-Identifier: MIT
// The game's state copied and packed, the rise of a jump that the solver's stair
// estimate takes from the rules, and the solver on small levels of its own.

#include "play.h"

#include "sim/entities.h"
#include "sim/gifts.h"
#include "sim/level.h"
#include "sim/frame.h"
#include "solver/expand.h"
#include "solver/sealed.h"
#include "solver/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

namespace orvellin::testing {
namespace {

bool same_node(const Node& a, const Node& b)
{
    if (a.blocks.size() != b.blocks.size())
        return false;
    for (size_t i = 0; i < a.blocks.size(); ++i)
        if (a.blocks[i].x != b.blocks[i].x || a.blocks[i].y != b.blocks[i].y || a.blocks[i].vy != b.blocks[i].vy)
            return false;
    return a.rect == b.rect && a.vy == b.vy && a.vx == b.vx && a.on_ground == b.on_ground &&
        a.carrying == b.carrying && a.last == b.last && a.delivered == b.delivered && a.ground == b.ground;
}

// The hand-made all-gifts route picks up, sets down, stacks and pushes: a
// copy of the state taken at any of its frames and stepped on must go on
// exactly as the original did.
TEST(StateCopy, GoesOnAsTheOriginalFromAnyFrame)
{
    const std::string level = read_file("map.txt");
    const std::vector<Frame> frames = frames_of(read_file(ORVELLIN_ENDINGS_DIR "/ending_all.txt"));
    ASSERT_GT(frames.size(), 1000u);
    Playing original(level);
    std::vector<State> expected;
    for (const Frame& f : frames) {
        original.frame(f);
        expected.push_back(original.state());
    }
    ASSERT_EQ(original.state().delivered, ALL_KINDS);
    for (size_t from = 0; from < frames.size(); from += 1163) {
        State copy = from == 0 ? start_state(original.level()) : expected[from - 1];
        for (size_t i = from; i < frames.size(); ++i) {
            step(original.level(), copy, frames[i]);
            ASSERT_EQ(copy, expected[i]) << "copied after frame " << from << ", differs at " << i + 1;
        }
    }
}

// What the search keeps of a state is enough to step it: at every frame of
// the same route, the state packed, unpacked into another game's state and
// stepped packs as the game's own step does.
TEST(PackedState, StepsAsTheGameDoes)
{
    const std::vector<Frame> frames = frames_of(read_file(ORVELLIN_ENDINGS_DIR "/ending_all.txt"));
    Playing run(read_file("map.txt"));
    State other = start_state(run.level());
    long compared = 0;
    for (const Frame& f : frames) {
        const State before = run.state();
        run.frame(f);
        if (before.screen != ScreenState::game)
            continue;
        ASSERT_TRUE(same_node(pack(before), pack(State(before)))) << "packing is a function of the state";
        unpack(pack(before), other);
        ASSERT_TRUE(same_node(pack(other), pack(before))) << "unpacked at frame " << compared;
        step(run.level(), other, f);
        ASSERT_TRUE(same_node(pack(other), pack(run.state()))) << "stepped at frame " << compared;
        ++compared;
    }
    EXPECT_GT(compared, 1000);
}

// Open floor with room above the knight for any jump.
const char* const OPEN_FLOOR = "999999\n"
                               "6....7\n"
                               "6....7\n"
                               "6....7\n"
                               "6....7\n"
                               "6.x..7\n"
                               "922229\n";

// The solver's stair estimate takes the jump's rise from the rules: the
// knight's own jump must rise exactly that high, and the shipped speeds must
// give the 160 pixels the shipped level's ledges are built around.
TEST(JumpRise, IsHowHighTheKnightJumps)
{
    EXPECT_EQ(jump_rise(), 160);
    Playing run(OPEN_FLOOR);
    for (const Frame& f : frames_of("press return\nframes 30\n"))
        run.frame(f);
    const int standing = run.state().knight.rect.top();
    int highest = standing;
    for (const Frame& f : frames_of("hold w\nframes 60\n")) {
        run.frame(f);
        highest = std::min(highest, run.state().knight.rect.top());
    }
    EXPECT_EQ(standing - highest, jump_rise());
}

// The reason is built from the gift table: every kind that impresses, in the
// table's order.
TEST(ImpossibleReason, NamesEveryKindThatWouldImpress)
{
    const Level level =
        load_level_text(read_file(std::string(ORVELLIN_FIXTURES_DIR) + "/set_down_step.txt"), "level.txt");
    EXPECT_EQ(impossible_reason(level, Ending::impressed), "no horse, house, tower or dragon lies in the level");
    EXPECT_EQ(impossible_reason(level, Ending::tasteful), "");
}

// The knight's ways through walls, each shown by a hand route that ends
// with him carrying a star in a room walls close on every side: the
// sealed-off proof must allow for each, and call the star within reach.
// ceiling_clip: a set-down under a ceiling lifts him into it, and he climbs
// through. slide_through_walls: lifted into a ceiling, one frame of walking
// carries him along the row's whole run of walls, far to the side.
class ThroughWalls : public ::testing::TestWithParam<const char*> {};

TEST_P(ThroughWalls, TheStarIsNotCalledSealedOff)
{
    const std::string level = read_file(std::string(ORVELLIN_FIXTURES_DIR) + "/" + GetParam() + ".txt");
    Playing run(level);
    for (const Frame& f : frames_of(read_file(std::string(ORVELLIN_SOLVER_ROUTES) + "/" + GetParam() + "_star.txt")))
        run.frame(f);
    ASSERT_EQ(run.state().knight.carrying, gift_index("star"))
        << "the knight stands at " << run.state().knight.rect.x << ", " << run.state().knight.rect.y;
    EXPECT_EQ(impossible_reason(load_level_text(level, "level.txt"), Ending::star), "");
}

INSTANTIATE_TEST_SUITE_P(ImpossibleReason, ThroughWalls, ::testing::Values("ceiling_clip", "slide_through_walls"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A fall skips a one-tile floor only once a frame moves the knight his
// height and a tile: after a drop of some 357 rows, as the long fall's own
// level shows. The bound the sealed-off proof takes must not be slower.
TEST(SealedOff, FallsPassAFloorOnlyAfterSomeThreeHundredFiftyRows)
{
    EXPECT_LT(fastest_fall(36 * TILE), TILE);
    EXPECT_LT(fastest_fall(350 * TILE), KNIGHT_HEIGHT + TILE - 1);
    EXPECT_GE(fastest_fall(357 * TILE), KNIGHT_HEIGHT + TILE);
}

// A level far wider and taller than its walls: 65,536 columns by 65,540
// rows is more tiles than an int counts. The fill costs what the walls and
// rows cost, and still finds the star shut in its box at the far end.
TEST(SealedOff, CostsTheWallsNotTheAreaOfAHugeLevel)
{
    constexpr size_t N = 65536;
    auto row = [](const std::string& near, const std::string& far) {
        return near + std::string(N - near.size() - far.size(), '.') + far + "\n";
    };
    std::string text = row("99999999999", "999") + row("9.........9", "9j9") + row("9.x....y..9", "999") +
        row("99999999999", "");
    for (size_t r = 4; r < N + 4; ++r)
        text += ".\n";
    const Level level = load_level_text(text, "level.txt");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(impossible_reason(level, Ending::star).substr(0, 26), "every star lies sealed off");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

struct HandMade {
    const char* level;
    const char* route;
    Ending ending;
};

void PrintTo(const HandMade& c, std::ostream* out)
{
    *out << c.level << ", " << c.route;
}

class HandMadeRoutes : public ::testing::TestWithParam<HandMade> {};

// The levels that need what the search once ruled out: a route made by hand
// proves each ending reachable, whatever the search says of it.
TEST_P(HandMadeRoutes, ReachTheirEnding)
{
    const HandMade& c = GetParam();
    Playing run(read_file(std::string(ORVELLIN_FIXTURES_DIR) + "/" + c.level + ".txt"));
    for (const Frame& f : frames_of(read_file(std::string(ORVELLIN_SOLVER_ROUTES) + "/" + c.route + ".txt"))) {
        run.frame(f);
        if (run.state().screen == ScreenState::end)
            break;
    }
    ASSERT_EQ(run.state().screen, ScreenState::end)
        << "the knight stands at " << run.state().knight.rect.x << ", " << run.state().knight.rect.y
        << " having delivered " << kind_names(run.state().delivered).size();
    EXPECT_STREQ(end_message(run.state().delivered), ending_message(c.ending));
}

INSTANTIATE_TEST_SUITE_P(Table, HandMadeRoutes,
                         ::testing::Values(HandMade{"drop_hall", "drop_hall_star", Ending::star},
                                           HandMade{"drop_hall_all", "drop_hall_all", Ending::all},
                                           HandMade{"storeys_steps", "storeys_steps", Ending::tasteful},
                                           HandMade{"storeys_chain", "storeys_chain", Ending::all}),
                         [](const auto& info) { return std::string(info.param.route); });

struct Case {
    const char* level;
    Ending ending;
    Solution::Outcome outcome;
    // Words the answer's reason holds.
    const char* why = "";
    size_t most_states = DEFAULT_MOST_STATES;
    // The search's time: an ending other than all ends at its first route,
    // so a long one costs only a slow build (the sanitizers') its wait.
    int seconds = 20;
};

// The level and the ending, in a failing test's message.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.level << ", " << ending_name(c.ending);
}

class SolverLevels : public ::testing::TestWithParam<Case> {};

// Each level has one way to its end, or none; a found route is played again
// from a fresh start and must end on the ending's end screen.
TEST_P(SolverLevels, FindsTheRouteOrSaysWhyNot)
{
    const Case& c = GetParam();
    const std::string level = read_file(std::string(ORVELLIN_FIXTURES_DIR) + "/" + c.level + ".txt");
    const Level loaded = load_level_text(level, "level.txt");
    SolveLimits limits;
    const auto started = std::chrono::steady_clock::now();
    limits.deadline = started + std::chrono::seconds(c.seconds);
    limits.most_states = c.most_states;
    const Solution solution = solve(loaded, c.ending, limits);
    ASSERT_EQ(solution.outcome, c.outcome) << solution.why;
    EXPECT_NE(solution.why.find(c.why), std::string::npos) << solution.why;
    if (c.outcome == Solution::impossible) {
        EXPECT_FALSE(solution.why.empty());
        EXPECT_EQ(solution.steps, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    }
    if (c.outcome == Solution::state_cap) {
        EXPECT_GE(solution.states, c.most_states);
    }
    if (c.outcome != Solution::found)
        return;
    Playing run(level);
    const std::vector<Frame> frames = frames_of(script_text(solution, c.ending));
    EXPECT_EQ(static_cast<long>(frames.size()), solution.frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(run.state().screen == ScreenState::end, false) << "ended early, at frame " << i;
        run.frame(frames[i]);
    }
    EXPECT_EQ(run.state().screen, ScreenState::end);
    EXPECT_STREQ(end_message(run.state().delivered), ending_message(c.ending));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SolverLevels,
    ::testing::Values(Case{"set_down_step", Ending::tasteful, Solution::found},
                      Case{"set_down_step", Ending::tasteful, Solution::state_cap, "", 50},
                      Case{"gap_full_speed", Ending::tasteful, Solution::found},
                      Case{"drop_through_hole", Ending::tasteful, Solution::found},
                      Case{"walled_off", Ending::tasteful, Solution::exhausted, "the six moves of 6 frames"},
                      Case{"gifts_no_princess", Ending::star, Solution::impossible, "no princess"},
                      Case{"no_star", Ending::star, Solution::impossible, "no gift of a needed kind"},
                      Case{"no_star", Ending::impressed, Solution::found},
                      Case{"sealed_room", Ending::star, Solution::impossible, "every star lies sealed off"},
                      Case{"sealed_room", Ending::tasteful, Solution::found},
                      Case{"drop_hall", Ending::star, Solution::found},
                      Case{"drop_hall_all", Ending::all, Solution::found},
                      Case{"storeys_steps", Ending::tasteful, Solution::found, "", DEFAULT_MOST_STATES, 120},
                      Case{"storeys_chain", Ending::all, Solution::found}),
    [](const auto& info) {
        return std::string(info.param.level) + "_" + ending_name(info.param.ending) +
            (info.param.most_states < DEFAULT_MOST_STATES ? "_few_states" : "");
    });

}  // namespace
}  // namespace orvellin::testing
