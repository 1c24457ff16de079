// SPDX-License-Identifier: MIT
#pragma once
// The rules of play: taking and giving gifts, the order in which a frame
// moves the world, and when the knight has reached the princess.

#include "sim/frame_input.h"
#include "sim/world.h"

namespace orvellin {

// Horizontal distances between the knight's and the princess's centres
// within which a gift may be set down: not at her feet, not too far off.
constexpr int SET_DOWN_NEAR = 224;
constexpr int SET_DOWN_FAR = 544;
// How close the knight must come to her to end the game: centres this far
// apart at most, and feet this far.
constexpr int REACH_ACROSS = 100;
constexpr int REACH_FEET = 10;

// True when S would set the carried gift down now: the knight carries one,
// stands, and (in a level with a princess) is in the band beside her.
bool can_set_down(const Level& level, const State& state);
// Why S would not set the carried gift down now, the first reason that
// holds: in the air, too close to her, too far from her. None when it would,
// or when he carries nothing.
enum class Refusal { none, in_the_air, too_close, too_far };
Refusal set_down_refusal(const Level& level, const State& state);

// A give press picks up the gift the knight overlaps, or sets the carried
// one down as a block, in the game screen only.
void handle_input(const Level& level, State& state, const Press& press, bool in_game);

// One step of everything that moves, in the game's order, and the camera;
// the knight walks and jumps by the keys `held`.
void update_world(const Level& level, State& state, const HeldKeys& held);

// True when the knight stands close enough to the princess to end the game.
bool reached_princess(const Level& level, const State& state);

}  // namespace orvellin
