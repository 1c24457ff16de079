// SPDX-License-Identifier: MIT
#pragma once
// The player's keyboard, as the game's frame loop reads it.

#include "sim/world.h"

#include <SDL_events.h>
#include <SDL_stdinc.h>

#include <vector>

namespace orvellin {

// The keys that walk and jump in a keyboard state indexed by scan code (as
// SDL_GetKeyboardState gives it): the positions of A, D and W, the arrows,
// and Space for jump.
HeldKeys held_keys_of(const Uint8* state);
// The same, as the keyboard holds them now.
HeldKeys keyboard_held_keys();

// The platform's pending events in queue order, without the repeats a held
// key produces.
std::vector<SDL_Event> poll_events();

}  // namespace orvellin
