// SPDX-License-Identifier: MIT
// The frame's screen states: the pause and its menu, and the music's switch.

#include "support.h"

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
        Sim sim("\n.x..y\n11111\n");
        ScreenState state = c.state;
        bool run = true;
        Controls controls;
        step_frame(sim.world, *sim.camera, state, run, END_SCREEN_GRACE, c.presses, controls);
        EXPECT_EQ(controls.music_on, c.music_on) << c.what;
        EXPECT_EQ(state, c.after) << c.what;
        EXPECT_TRUE(run) << c.what;
    }
}

TEST(Frame, RestartFromTheMenuAsksForTheLevelBackAndPlaysOn)
{
    Sim sim("\n.x..y\n11111\n");
    ScreenState state = ScreenState::pause;
    bool run = true;
    Controls controls;
    EXPECT_FALSE(take_press(sim.world, state, run, 0, presses::S, controls));
    EXPECT_TRUE(take_press(sim.world, state, run, 0, presses::RETURN, controls));
    EXPECT_EQ(state, ScreenState::game);
}
