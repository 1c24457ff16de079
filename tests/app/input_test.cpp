// SPDX-License-Identifier: MIT
// The events as the frame loop takes them from the platform's queue.

#include "../draw/support.h"

#include "app/input.h"

#include <vector>

TEST(Events, HeldKeyRepeatsNeverReachTheLoop)
{
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event first = key_down(SDLK_s);
    SDL_Event repeat = key_down(SDLK_s);
    repeat.key.repeat = 1;
    SDL_Event quit = quit_event();
    SDL_PushEvent(&first);
    SDL_PushEvent(&repeat);
    SDL_PushEvent(&repeat);
    SDL_PushEvent(&quit);
    std::vector<SDL_Event> events = poll_events();
    std::vector<Uint32> types;
    for (const SDL_Event& e : events)
        if (e.type == SDL_KEYDOWN || e.type == SDL_QUIT)
            types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<Uint32>{SDL_KEYDOWN, SDL_QUIT}));
}

TEST(Events, ABuiltKeyPressCarriesTheScanCodeSDLGivesItsKey)
{
    // The simulation builds key events without SDL's help; with the video
    // layer started SDL can say which scan code each key has by default.
    std::vector<SDL_Keycode> keys = {SDLK_SPACE, SDLK_RETURN, SDLK_ESCAPE, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
    for (SDL_Keycode k = SDLK_a; k <= SDLK_z; ++k)
        keys.push_back(k);
    for (SDL_Keycode k = SDLK_0; k <= SDLK_9; ++k)
        keys.push_back(k);
    for (SDL_Keycode key : keys) {
        const SDL_Event event = key_press_event(key);
        EXPECT_EQ(event.key.keysym.scancode, SDL_GetScancodeFromKey(key)) << SDL_GetKeyName(key);
        EXPECT_EQ(event.key.keysym.sym, key);
        EXPECT_EQ(event.key.repeat, 0);
    }
}
