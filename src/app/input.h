// SPDX-License-Identifier: MIT
#pragma once
// The player's keyboard, as the game's frame loop reads it.

#include "sim/world.h"

#include <SDL_events.h>

#include <vector>

namespace orvellin {

// The keys that walk and jump, as the keyboard holds them now.
HeldKeys keyboard_held_keys();

// The platform's pending events in queue order, without the repeats a held
// key produces.
std::vector<SDL_Event> poll_events();

} // namespace orvellin
