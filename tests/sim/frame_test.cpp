// SPDX-License-Identifier: MIT
// The frame's screen states: the pause and its menu, the music's switch,
// and the window's keys, which are no key press to the game.

#include "support.h"

namespace {

SDL_Event with_mod(SDL_Keycode key, Uint16 mod)
{
    SDL_Event event = key_down(key);
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event f11()
{
    SDL_Event event = key_down(SDLK_F11);
    event.key.keysym.scancode = SDL_SCANCODE_F11;
    return event;
}

} // namespace

TEST(Frame, TheMusicKeyAndThePauseMenusMusicLineTurnTheMusicOffAndOn)
{
    struct Case {
        const char* what;
        ScreenState state;
        std::vector<SDL_Event> events;
        bool music_on;
        ScreenState after;
    };
    const Case cases[] = {
        {"M on the title", ScreenState::start, {key_down(SDLK_m)}, false, ScreenState::start},
        {"M twice in play", ScreenState::game, {key_down(SDLK_m), key_down(SDLK_m)}, true, ScreenState::game},
        {"M in play", ScreenState::game, {key_down(SDLK_m)}, false, ScreenState::game},
        {"M in the pause", ScreenState::pause, {key_down(SDLK_m)}, false, ScreenState::pause},
        {"M on the end screen", ScreenState::end, {key_down(SDLK_m)}, false, ScreenState::end},
        {"the menu's music line", ScreenState::pause, {key_down(SDLK_DOWN), key_down(SDLK_DOWN), key_down(SDLK_RETURN)},
         false, ScreenState::pause},
        {"the pause key, then the music line", ScreenState::game,
         {key_down(SDLK_p), key_down(SDLK_s), key_down(SDLK_s), key_down(SDLK_SPACE)}, false, ScreenState::pause},
    };
    for (const Case& c : cases) {
        Sim sim("\n.x..y\n11111\n");
        ScreenState state = c.state;
        bool run = true;
        Controls controls;
        step_frame(sim.world, *sim.camera, state, run, END_SCREEN_GRACE, c.events, controls);
        EXPECT_EQ(controls.music_on, c.music_on) << c.what;
        EXPECT_EQ(state, c.after) << c.what;
        EXPECT_TRUE(run) << c.what;
    }
}

TEST(Frame, TheWindowsKeysNeitherStartNorEndTheGame)
{
    for (const SDL_Event& event : {f11(), with_mod(SDLK_RETURN, KMOD_LALT), with_mod(SDLK_RETURN, KMOD_RALT)}) {
        Sim sim("\n.x..y\n11111\n");
        bool run = true;
        ScreenState title = ScreenState::start;
        step_frame(sim.world, *sim.camera, title, run, 0, {event});
        EXPECT_EQ(title, ScreenState::start);
        ScreenState end = ScreenState::end;
        step_frame(sim.world, *sim.camera, end, run, END_SCREEN_GRACE, {event});
        EXPECT_TRUE(run);
        ScreenState pause = ScreenState::pause;
        Controls controls;
        step_frame(sim.world, *sim.camera, pause, run, 0, {event}, controls);
        EXPECT_EQ(pause, ScreenState::pause) << "Alt+Enter chooses nothing in the menu";
    }
}

TEST(Frame, RestartCallsTheShellsHookAndPlaysOn)
{
    Sim sim("\n.x..y\n11111\n");
    ScreenState state = ScreenState::pause;
    bool run = true;
    int restarts = 0;
    Controls controls;
    controls.restart_level = [&restarts](World&, Camera&) { ++restarts; };
    step_frame(sim.world, *sim.camera, state, run, 0, {key_down(SDLK_DOWN), key_down(SDLK_RETURN)}, controls);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(state, ScreenState::game);
}
