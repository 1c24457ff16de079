// SPDX-License-Identifier: MIT
// The frame's screen states: the pause and its menu, and the music's switch.

#include "support.h"

#include "sim/session.h"

// Each case starts a fresh session straight in its screen and runs one frame, so the screen the
// keys leave behind is checked beside the music switch. M must turn the switch without moving the
// game to another screen.
TEST(Frame, TheMusicKeyAndThePauseMenusMusicLineTurnTheMusicOffAndOn)
{
    struct Case {
        const char* what;
        ScreenState state;
        Presses presses;
        bool music_on;
        ScreenState after;
    };
    const Case cases[] = {
        {"M on the title", ScreenState::start, {presses::M}, false, ScreenState::start},
        {"M twice in play", ScreenState::game, {presses::M, presses::M}, true, ScreenState::game},
        {"M in play", ScreenState::game, {presses::M}, false, ScreenState::game},
        {"M in the pause", ScreenState::pause, {presses::M}, false, ScreenState::pause},
        {"M on the end screen", ScreenState::end, {presses::M}, false, ScreenState::end},
        {"the menu's music line",
         ScreenState::pause,
         {presses::S, presses::S, presses::RETURN},
         false,
         ScreenState::pause},
        {"the pause key, then the music line",
         ScreenState::game,
         {presses::P, presses::S, presses::S, presses::RETURN},
         false,
         ScreenState::pause},
    };
    for (const Case& c : cases) {
        Session s("\n.x..y\n11111\n", "level");
        s.state().screen = c.state;
        s.state().end_frames = END_SCREEN_GRACE;
        // All of a case's keys go into a single frame and act in order: in the last case P has to
        // open the pause before S, S and RETURN reach the menu in that same frame.
        s.step({{}, c.presses});
        EXPECT_EQ(s.state().controls.music_on, c.music_on) << c.what;
        EXPECT_EQ(s.state().screen, c.after) << c.what;
        EXPECT_TRUE(s.state().run) << c.what;
    }
}

TEST(Frame, RestartFromTheMenuAsksForTheLevelBackAndPlaysOn)
{
    Session s("\n.x..y\n11111\n", "level");
    s.state().screen = ScreenState::pause;
    s.take({presses::S});
    // S only moves the choice one line down; the restart is asked for when RETURN confirms it, and
    // once.
    EXPECT_EQ(s.restarts, 0);
    s.take({presses::RETURN});
    EXPECT_EQ(s.restarts, 1);
    EXPECT_EQ(s.state().screen, ScreenState::game);
}

TEST(Frame, ThePausesAssistLinesTurnTheSpeedRoundAndReducedMotionOnAndOff)
{
    Session s("\n.x..y\n11111\n", "level");
    s.step({{}, {presses::RETURN, presses::P, presses::S, presses::S, presses::S}});
    ASSERT_EQ(s.state().controls.choice, PauseChoice::speed);
    std::vector<int> speeds;
    // Each RETURN moves one speed on and leaves the choice where it is. Five presses run past 50
    // to 100 and on to 85, which shows that the round closes.
    for (int i = 0; i < 5; ++i) {
        s.step({{}, {presses::RETURN}});
        speeds.push_back(s.state().controls.speed);
    }
    EXPECT_EQ(speeds, (std::vector<int>{85, 70, 50, 100, 85}));
    // One S is enough because the choice still stands on the speed line.
    s.step({{}, {presses::S, presses::RETURN}});
    EXPECT_TRUE(s.state().controls.reduced_motion);
    s.step({{}, {presses::RETURN}});
    EXPECT_FALSE(s.state().controls.reduced_motion);
    EXPECT_EQ(s.state().screen, ScreenState::pause) << "a setting leaves the menu open";
    EXPECT_EQ(next_speed(33), 100) << "a speed the game has not starts the round again";
}
