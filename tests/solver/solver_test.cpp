// SPDX-License-Identifier: MIT
// The world's whole-state copy, and the solver on small levels of its own.

#include "support.h"

#include "replay.h"
#include "solver.h"

#include <fstream>
#include <sstream>

namespace {

std::string read(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    for (const Gift* g : w.gifts) {
        object(*g);
        out << g->vy << ' ';
    }
    out << '\n';
    // Walls never move; the lists' lengths and everything else in them do.
    out << w.objects.size() << ' ' << w.colliders.size() << ' ';
    for (const GameObject* o : w.objects)
        if (!dynamic_cast<const Wall*>(o))
            object(*o);
    for (const GroundGift& g : w.ground_gifts) {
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

// The frames of a replay script: keys held and events of each.
struct Frame {
    HeldKeys keys;
    std::vector<SDL_Event> events;
};

std::vector<Frame> frames_of(const std::string& script_text)
{
    Script script = parse_script(script_text);
    std::vector<Frame> frames;
    HeldKeys held;
    std::vector<SDL_Event> queued;
    for (const Directive& d : script.steps) {
        if (d.kind == Directive::hold)
            held = d.keys;
        else if (d.kind == Directive::press)
            queued.push_back(key_down(key_of(d)));
        else if (d.kind == Directive::frames)
            for (uint32_t i = 0; i < d.value; ++i) {
                frames.push_back({held, i == 0 ? queued : std::vector<SDL_Event>{}});
                if (i == 0)
                    queued.clear();
            }
    }
    return frames;
}

struct Playing {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::unique_ptr<Camera> camera;
    HeldKeys keys;
    ScreenState state = ScreenState::start;
    bool run = true;

    explicit Playing(const std::string& level)
    {
        world->held_keys = [this] { return keys; };
        auto [width, height] = load_map_text(*world, level, "level.txt");
        camera = std::make_unique<Camera>(width, height);
    }
    void frame(const Frame& f)
    {
        keys = f.keys;
        step_frame(*world, *camera, state, run, 0, f.events);
    }
};

// The hand-made all-gifts route picks up, sets down, stacks and pushes: a
// copy taken at any of its frames and stepped on, with the original thrown
// away, must go on exactly as the original did.
TEST(WorldCopy, GoesOnAsTheOriginalFromAnyFrame)
{
    const std::string level = read("map.txt");
    const std::vector<Frame> frames = frames_of(read(ORVELLIN_ENDINGS_DIR "/ending_all.txt"));
    ASSERT_GT(frames.size(), 1000u);
    std::vector<std::string> expected;
    {
        Playing original(level);
        for (const Frame& f : frames) {
            original.frame(f);
            expected.push_back(describe(*original.world));
        }
        ASSERT_EQ(original.world->delivered_gifts.size(), GIFT_KINDS.size());
    }
    for (size_t from = 0; from < frames.size(); from += 1163) {
        Playing run(level);
        for (size_t i = 0; i < from; ++i)
            run.frame(frames[i]);
        auto copy = copy_world(*run.world);
        run.world.reset();
        run.world = std::move(copy);
        for (size_t i = from; i < frames.size(); ++i) {
            run.frame(frames[i]);
            ASSERT_EQ(describe(*run.world), expected[i]) << "copied after frame " << from << ", differs at " << i + 1;
        }
    }
}

TEST(WorldCopy, SharesNoObjectWithTheOriginal)
{
    Playing run(read("map.txt"));
    for (const Frame& f : frames_of("press return\nframes 1\nhold a\nframes 40\n"))
        run.frame(f);
    auto copy = copy_world(*run.world);
    std::set<const GameObject*> owned;
    for (const auto& thing : copy->things)
        owned.insert(thing.get());
    for (const auto& thing : run.world->things)
        EXPECT_EQ(owned.count(thing.get()), 0u);
    for (const GameObject* o : copy->colliders)
        EXPECT_EQ(owned.count(o), 1u);
    EXPECT_EQ(owned.count(copy->player), 1u);
    EXPECT_EQ(owned.count(copy->princess), 1u);
}

struct Case {
    const char* level;
    Ending ending;
    Solution::Outcome outcome;
};

class SolverLevels : public ::testing::TestWithParam<Case> {};

// Each level has one way to its end, or none; a found route is played again
// from a fresh start and must end on the ending's end screen.
TEST_P(SolverLevels, FindsTheRouteOrSaysWhyNot)
{
    const Case& c = GetParam();
    const std::string level = read(std::string(ORVELLIN_SOLVER_LEVELS) + "/" + c.level + ".txt");
    World world;
    auto [width, height] = load_map_text(world, level, "level.txt");
    SolveLimits limits;
    limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const Solution solution = solve(world, width, height, c.ending, limits);
    ASSERT_EQ(solution.outcome, c.outcome) << solution.why;
    if (c.outcome == Solution::impossible) {
        EXPECT_FALSE(solution.why.empty());
        EXPECT_EQ(solution.steps, 0);
    }
    if (c.outcome != Solution::found)
        return;
    Playing run(level);
    const std::vector<Frame> frames = frames_of(script_text(solution, c.ending));
    EXPECT_EQ(static_cast<long>(frames.size()), solution.frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(run.state == ScreenState::end, false) << "ended early, at frame " << i;
        run.frame(frames[i]);
    }
    EXPECT_EQ(run.state, ScreenState::end);
    EXPECT_STREQ(end_message(run.world->delivered_gifts), ending_message(c.ending));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SolverLevels,
    ::testing::Values(Case{"set_down_step", Ending::tasteful, Solution::found},
                      Case{"gap_full_speed", Ending::tasteful, Solution::found},
                      Case{"drop_through_hole", Ending::tasteful, Solution::found},
                      Case{"walled_off", Ending::tasteful, Solution::not_found},
                      Case{"no_princess", Ending::star, Solution::impossible},
                      Case{"no_star", Ending::star, Solution::impossible},
                      Case{"no_star", Ending::impressed, Solution::found}),
    [](const auto& info) { return std::string(info.param.level) + "_" + ending_name(info.param.ending); });

} // namespace
