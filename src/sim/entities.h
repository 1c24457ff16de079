// SPDX-License-Identifier: MIT
#pragma once
// The motion rules that make the knight walk, jump and fall, and the placed
// gift blocks fall, collide and be pushed.

#include "sim/colliders.h"
#include "sim/frame_input.h"
#include "sim/world.h"

#include <vector>

namespace orvellin {

// Per frame: speeds in px/frame, gravity in px/frame/frame.
constexpr double GRAVITY = 0.8;
constexpr int WALK_SPEED = 5;
constexpr double JUMP_SPEED = -16;

// How high a jump from standing ground lifts the knight, in whole pixels as
// his rectangle moves. Computed from the speeds above by the knight's own
// step, so that whatever reads it follows them.
int jump_rise();

// One frame of the knight's walking, jumping and falling with the keys held
// then. He moves first in a frame, ahead of every block.
void step_knight(const Level& level, State& state, const HeldKeys& keys);
// The same within a frame whose colliders are already found.
void step_knight(Colliders& colliders, const HeldKeys& keys);
// One fall step of the block at `index` of the state's blocks. Every block
// takes two of these a frame.
void fall_block(const Level& level, State& state, size_t index);
void fall_block(Colliders& colliders, size_t index);
// Standing, whatever the standing cycle says: on_ground is true only after
// every second step of a knight at rest, since gravity needs two steps to
// move him the pixel that lands him again. Resting means a collider lies
// right under his feet and he is not rising.
bool knight_standing(const Level& level, const State& state);

// Moves the block at `index` sideways by `offset` after moving every block
// in its way; false when a wall stops it (blocks that already moved stay
// moved). `visited` ends the recursion: a block met again counts as free.
bool push_chain(const Level& level, State& state, size_t index, int offset, std::vector<size_t>* visited = nullptr);

}  // namespace orvellin
