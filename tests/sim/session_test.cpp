// SPDX-License-Identifier: MIT
// The game in progress: restart from the pause, the end screen's count, and
// the title's list of levels.

#include "support.h"

#include "sim/session.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace {

const char* LEVEL = "\n.xa......y\n1111111111\n";

// Where the knight stands and what lies, is carried and was placed.
std::string where(const Session& s)
{
    const State& state = s.state();
    const Knight& k = state.knight;
    const long lying = std::count(state.lying.begin(), state.lying.end(), true);
    return std::to_string(k.rect.x) + "," + std::to_string(k.rect.y) + " carrying " +
        (k.carrying >= 0 ? GIFTS[static_cast<size_t>(k.carrying)].kind : "nothing") + ", " + std::to_string(lying) +
        " lying, " + std::to_string(state.blocks.size()) + " placed, camera " + std::to_string(state.camera.x);
}

// Starts the game, takes the flower and walks right with it for a while.
void play_a_little(Session& s)
{
    s.step({{}, {presses::RETURN}});
    s.step({{}, {presses::S}});
    for (int i = 0; i < 40; ++i)
        s.step({{false, true, false}, {}});
}

TEST(Session, RestartFromThePausePutsTheLevelBackAsItStarted)
{
    const auto loaded = std::make_shared<const Level>(load_level_text(LEVEL, "level"));
    const std::function<std::unique_ptr<Session>()> made[] = {
        [] { return std::make_unique<Session>(LEVEL, "level"); },
        [&] { return std::make_unique<Session>(loaded); },
    };
    for (const auto& make : made) {
        auto fresh = make();
        play_a_little(*fresh);
        auto restarted = make();
        play_a_little(*restarted);
        ASSERT_NE(where(*restarted), where(*make())) << "the walk changed nothing";
        // Pause, down to restart, choose: back in play on the level as it
        // was, and a press later in the same frame acts on it.
        restarted->step({{}, {presses::P, presses::S, presses::RETURN, presses::S}});
        EXPECT_EQ(restarted->state().screen, ScreenState::game);
        EXPECT_EQ(restarted->restarts, 1);
        auto again = make();
        again->step({{}, {presses::RETURN, presses::S}});
        EXPECT_EQ(where(*restarted), where(*again));
        EXPECT_EQ(where(*again).find("carrying flower") != std::string::npos, true);
        // And it plays on as a fresh start does.
        play_a_little(*again);
        play_a_little(*restarted);
        EXPECT_EQ(where(*restarted), where(*again));
    }
}

TEST(Session, TheEndScreenClosesOnAKeyOnlyAfterItsGrace)
{
    Session s("\n.x.y\n1111\n", "level");
    const HeldKeys right{false, true, false};
    long frames = 0;
    for (bool ended = s.step({right, {presses::RETURN}}); !ended; ended = s.step({right, {}}))
        ASSERT_LT(++frames, 600) << "never reached her";
    EXPECT_EQ(s.state().screen, ScreenState::end);
    EXPECT_EQ(s.state().end_frames, 1);
    for (long shown = 1; shown < END_SCREEN_GRACE; ++shown) {
        s.step({{}, {presses::OTHER}});
        ASSERT_TRUE(s.state().run) << "closed after " << shown << " frames";
    }
    EXPECT_EQ(s.state().end_frames, END_SCREEN_GRACE);
    s.step({{}, {presses::OTHER}});
    EXPECT_FALSE(s.state().run);
}

TEST(Session, ACopyPlaysOnApartAndRestartsFromTheSameLevel)
{
    Session s(LEVEL, "level");
    play_a_little(s);
    Session copy(s);
    ASSERT_EQ(where(copy), where(s));
    // The copy sets the flower down as a block; the original is untouched.
    copy.step({{}, {presses::S}});
    for (int i = 0; i < 10; ++i)
        s.step({{false, true, false}, {}});
    EXPECT_EQ(copy.state().blocks.size(), 1u);
    EXPECT_EQ(s.state().blocks.size(), 0u);
    EXPECT_NE(where(copy), where(s));
    copy.step({{}, {presses::P, presses::S, presses::RETURN}});
    Session fresh(LEVEL, "level");
    fresh.step({{}, {presses::RETURN}});
    EXPECT_EQ(where(copy), where(fresh));
}

TEST(State, IsAValueCopiedComparedAndHashed)
{
    Session s(LEVEL, "level");
    play_a_little(s);
    const State kept = s.state();
    EXPECT_EQ(kept, s.state());
    EXPECT_EQ(hash_of(kept), hash_of(s.state()));
    // Each field a frame changes makes another state: set down, wait, pause.
    std::unordered_set<uint64_t> hashes{hash_of(kept)};
    s.step({{}, {presses::S}});
    EXPECT_NE(s.state(), kept);
    hashes.insert(hash_of(s.state()));
    const State set_down = s.state();
    s.step({});
    hashes.insert(hash_of(s.state()));
    s.step({{}, {presses::P}});
    hashes.insert(hash_of(s.state()));
    EXPECT_EQ(hashes.size(), 4u);
    // Put back, the copy plays exactly as the original did.
    s.state() = set_down;
    State replayed = set_down;
    s.step({});
    step(s.level(), replayed, {});
    EXPECT_EQ(replayed, s.state());
}

}  // namespace

namespace {

// The game's own level and a list of two: a short walk to her, and a file
// the loader refused.
std::unique_ptr<Session> with_list()
{
    auto list = std::make_shared<LevelList>();
    list->push_back({"Walk", std::make_shared<const Level>(load_level_text("\n.x...y\n111111\n", "walk")), "", "k1"});
    list->push_back({"Broken", nullptr, "broken.txt: the level has no knight", ""});
    return std::make_unique<Session>(std::make_shared<const Level>(load_level_text(LEVEL, "home")), std::move(list));
}

}  // namespace

TEST(LevelList, LOpensItAtTheTitleWhereThereIsOneAndAnyKeyElseStartsTheGame)
{
    Session plain(LEVEL, "level");
    plain.step({{}, {presses::L}});
    EXPECT_EQ(plain.state().screen, ScreenState::game) << "without a list, L is a key like any other";

    auto s = with_list();
    EXPECT_EQ(s->state().list.count, 2);
    s->step({{}, {presses::L}});
    EXPECT_EQ(s->state().screen, ScreenState::levels);
    // Moves stop at both ends; a refused level cannot be played.
    s->step({{}, {presses::UP, presses::S, presses::S, presses::S}});
    EXPECT_EQ(s->state().list.choice, 1);
    s->step({{}, {presses::RETURN}});
    EXPECT_EQ(s->state().screen, ScreenState::levels);
    EXPECT_EQ(s->picked(), nullptr);
    // Escape goes back to the title of the game's own level, music as set.
    s->step({{}, {presses::M, presses::P}});
    EXPECT_EQ(s->state().screen, ScreenState::start);
    EXPECT_FALSE(s->state().controls.music_on);
    EXPECT_EQ(s->state().list.choice, 1) << "the highlight stays where it was";
    s->step({{}, {presses::OTHER}});
    EXPECT_EQ(s->state().screen, ScreenState::game);
    EXPECT_EQ(s->level().gifts.size(), 1u) << "any other key plays the game's own level";
}

TEST(LevelList, APickedLevelPlaysToItsEndAndAKeyThenGoesBackToTheList)
{
    auto s = with_list();
    const int before = s->restarts;
    s->step({{}, {presses::L, presses::RETURN}});
    ASSERT_NE(s->picked(), nullptr);
    EXPECT_EQ(s->picked()->name, "Walk");
    EXPECT_EQ(s->state().screen, ScreenState::game);
    EXPECT_TRUE(s->level().gifts.empty());
    EXPECT_GT(s->restarts, before) << "a front end forgets what it kept of the level before";
    // The pause's restart keeps the picked level.
    s->step({{false, true, false}, {}});
    s->step({{}, {presses::P, presses::S, presses::RETURN}});
    EXPECT_TRUE(s->level().gifts.empty());
    EXPECT_EQ(s->state().knight.rect, s->level().knight);
    long frames = 0;
    while (!s->step({{false, true, false}, {}}))
        ASSERT_LT(++frames, 600) << "never reached her";
    for (long shown = 1; shown < END_SCREEN_GRACE; ++shown)
        s->step({{}, {presses::OTHER}});
    ASSERT_EQ(s->state().screen, ScreenState::end);
    s->step({{}, {presses::OTHER}});
    EXPECT_TRUE(s->state().run);
    EXPECT_EQ(s->state().screen, ScreenState::levels);
    EXPECT_EQ(s->picked(), nullptr);
    EXPECT_EQ(s->state().list.choice, 0);
    EXPECT_EQ(s->level().gifts.size(), 1u) << "the game's own level is back behind the list";
}
