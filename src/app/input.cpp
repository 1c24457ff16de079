// SPDX-License-Identifier: MIT
#include "app/input.h"

#include <SDL.h>

namespace orvellin {

HeldKeys held_keys_of(const Uint8* state)
{
    // By position: on any layout the walk keys sit side by side with jump
    // above them, where A, D and W are on a QWERTY keyboard.
    return {
        state[SDL_SCANCODE_A] != 0 || state[SDL_SCANCODE_LEFT] != 0,
        state[SDL_SCANCODE_D] != 0 || state[SDL_SCANCODE_RIGHT] != 0,
        state[SDL_SCANCODE_W] != 0 || state[SDL_SCANCODE_UP] != 0 || state[SDL_SCANCODE_SPACE] != 0,
    };
}

HeldKeys keyboard_held_keys()
{
    return held_keys_of(SDL_GetKeyboardState(nullptr));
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

}  // namespace orvellin
