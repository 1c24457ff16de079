// SPDX-License-Identifier: MIT
#include "app/input.h"

#include <SDL.h>

namespace orvellin {

HeldKeys keyboard_held_keys()
{
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    // By key code, so that the keys that type a, d and w in the player's own
    // layout are the ones that walk and jump.
    auto held = [state](SDL_Keycode key) { return state[SDL_GetScancodeFromKey(key)] != 0; };
    return {held(SDLK_a), held(SDLK_d), held(SDLK_w)};
}

std::vector<SDL_Event> poll_events()
{
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN && event.key.repeat != 0)
            continue;
        events.push_back(event);
    }
    return events;
}

} // namespace orvellin
