// SPDX-License-Identifier: MIT
#pragma once
// One frame of the game's state: the screen it shows, the events it takes,
// the world's step. Every front end (the window, the replay driver, the page,
// the solver) advances the game through step_frame alone.

#include "sim/camera.h"
#include "sim/world.h"

#include <SDL_events.h>

#include <vector>

namespace orvellin {

constexpr int FPS = 60;
// Frames the end screen shows before a key press may close it: a key still
// being tapped from play must not skip the ending unseen.
constexpr long END_SCREEN_GRACE = FPS;

enum class ScreenState { start, game, end };
const char* state_name(ScreenState state);

// Events in queue order, then (in the game screen) the world's update and the
// end test. True when this frame reached the end screen. The gifts lying in
// the level animate on every frame that ends in the game screen.
// `end_frames`: how many frames the end screen has been presented, which
// decides whether a key press there ends the game.
bool step_frame(World& world, Camera& camera, ScreenState& state, bool& run, long end_frames,
                const std::vector<SDL_Event>& events);

} // namespace orvellin
