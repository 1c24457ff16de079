// SPDX-License-Identifier: MIT
// The world's whole-state copy, the rise of a jump that the solver's stair
// estimate takes from the rules, and the solver on small levels of its own.

#include "play.h"

#include "sim/entities.h"
#include "sim/gifts.h"
#include "sim/level.h"
#include "sim/world_copy.h"
#include "solver/sealed.h"
#include "solver/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

namespace orvellin::testing {
namespace {

// Everything a frame can change, in list order: two worlds that describe
// alike after every frame behave alike.
std::string describe(const World& w)
{
    std::ostringstream out;
    auto sprite = [&out](const Sprite& s) {
        out << s.name << '/' << s.action << '/' << s.frame << '/' << s.timer.first << '/' << s.timer.second << '/'
            << s.flip;
    };
    auto object = [&](const GameObject& o) {
        out << o.rect.x << ',' << o.rect.y << ',' << o.rect.w << ',' << o.rect.h << ' ';
        sprite(o.sprite);
        out << ';';
    };
    const Player& p = *w.player;
    object(p);
    out << p.vx << ',' << p.vy << ',' << p.on_ground << ',' << p.carrying.value_or("-") << '\n';
    for (const Block* g : w.blocks) {
        object(*g);
        out << g->vy << ' ';
    }
    out << '\n';
    // Walls never move; the lists' lengths and everything else in them do.
    out << w.objects.size() << ' ' << w.colliders.size() << ' ';
    for (const GameObject* o : w.objects)
        if (!dynamic_cast<const Wall*>(o))
            object(*o);
    for (const LyingGift& g : w.lying_gifts) {
        out << g.rect.x << ',' << g.rect.y << ' ';
        sprite(g.sprite);
    }
    if (w.princess)
        object(*w.princess);
    for (const std::string& kind : w.delivered_gifts)
        out << kind << ' ';
    out << w.princess_message;
    return out.str();
}

// The hand-made all-gifts route picks up, sets down, stacks and pushes: a
// copy taken at any of its frames and stepped on, with the original thrown
// away, must go on exactly as the original did.
TEST(WorldCopy, GoesOnAsTheOriginalFromAnyFrame)
{
    const std::string level = read_file("map.txt");
    const std::vector<Frame> frames = frames_of(read_file(ORVELLIN_ENDINGS_DIR "/ending_all.txt"));
    ASSERT_GT(frames.size(), 1000u);
    std::vector<std::string> expected;
    {
        Playing original(level);
        for (const Frame& f : frames) {
            original.frame(f);
            expected.push_back(describe(original.world()));
        }
        ASSERT_EQ(original.world().delivered_gifts.size(), GIFTS.size());
    }
    for (size_t from = 0; from < frames.size(); from += 1163) {
        Playing run(level);
        for (size_t i = 0; i < from; ++i)
            run.frame(frames[i]);
        // The copy takes the original's place, which goes.
        run.world() = std::move(*copy_world(run.world()));
        for (size_t i = from; i < frames.size(); ++i) {
            run.frame(frames[i]);
            ASSERT_EQ(describe(run.world()), expected[i]) << "copied after frame " << from << ", differs at " << i + 1;
        }
    }
}

TEST(WorldCopy, SharesNoObjectWithTheOriginal)
{
    Playing run(read_file("map.txt"));
    for (const Frame& f : frames_of("press return\nframes 1\nhold a\nframes 40\n"))
        run.frame(f);
    auto copy = copy_world(run.world());
    std::set<const GameObject*> owned;
    for (const auto& thing : copy->things)
        owned.insert(thing.get());
    for (const auto& thing : run.world().things)
        EXPECT_EQ(owned.count(thing.get()), 0u);
    for (const GameObject* o : copy->colliders)
        EXPECT_EQ(owned.count(o), 1u);
    EXPECT_EQ(owned.count(copy->player), 1u);
    EXPECT_EQ(owned.count(copy->princess), 1u);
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
    const int standing = run.world().player->rect.top();
    int highest = standing;
    for (const Frame& f : frames_of("hold w\nframes 60\n")) {
        run.frame(f);
        highest = std::min(highest, run.world().player->rect.top());
    }
    EXPECT_EQ(standing - highest, jump_rise());
}

// The reason is built from the gift table: every kind that impresses, in the
// table's order.
TEST(ImpossibleReason, NamesEveryKindThatWouldImpress)
{
    World world;
    auto [width, height] =
        load_map_text(world, read_file(std::string(ORVELLIN_FIXTURES_DIR) + "/set_down_step.txt"), "level.txt");
    EXPECT_EQ(impossible_reason(world, width, height, Ending::impressed),
              "no horse, house, tower or dragon lies in the level");
    EXPECT_EQ(impossible_reason(world, width, height, Ending::tasteful), "");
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
    ASSERT_EQ(run.world().player->carrying.value_or("nothing"), "star")
        << "the knight stands at " << run.world().player->rect.x << ", " << run.world().player->rect.y;
    World world;
    auto [width, height] = load_map_text(world, level, "level.txt");
    EXPECT_EQ(impossible_reason(world, width, height, Ending::star), "");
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
    World world;
    auto [width, height] = load_map_text(world, text, "level.txt");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(impossible_reason(world, width, height, Ending::star).substr(0, 26), "every star lies sealed off");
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
        if (run.session.state == ScreenState::end)
            break;
    }
    ASSERT_EQ(run.session.state, ScreenState::end)
        << "the knight stands at " << run.world().player->rect.x << ", " << run.world().player->rect.y
        << " having delivered " << run.world().delivered_gifts.size();
    EXPECT_STREQ(end_message(run.world().delivered_gifts), ending_message(c.ending));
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
    World world;
    auto [width, height] = load_map_text(world, level, "level.txt");
    SolveLimits limits;
    const auto started = std::chrono::steady_clock::now();
    limits.deadline = started + std::chrono::seconds(c.seconds);
    limits.most_states = c.most_states;
    const Solution solution = solve(world, width, height, c.ending, limits);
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
        ASSERT_EQ(run.session.state == ScreenState::end, false) << "ended early, at frame " << i;
        run.frame(frames[i]);
    }
    EXPECT_EQ(run.session.state, ScreenState::end);
    EXPECT_STREQ(end_message(run.world().delivered_gifts), ending_message(c.ending));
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
