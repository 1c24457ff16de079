// SPDX-License-Identifier: MIT
// The game in progress: restart from the pause, and the end screen's count.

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
