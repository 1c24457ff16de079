// SPDX-License-Identifier: MIT
#pragma once
// One frame of a game: the screen it shows, the presses it takes, the
// world's step. Every front end (the window, the replay driver, the page,
// the solver) plays a frame through these alone, most through a Session.

#include "sim/frame_input.h"
#include "sim/world.h"

namespace orvellin {

constexpr int FPS = 60;
// Frames the end screen shows before a key press may close it: a key still
// being tapped from play must not skip the ending unseen.
constexpr long END_SCREEN_GRACE = FPS;

// A whole frame: the input's presses in the order they came, then (in the
// game screen) the world's step with the keys held and the end test. True
// when this frame reached the end screen. The gifts lying in the level
// animate on every frame that ends in the game screen. In play, Escape or P
// opens the pause, where nothing of the world moves; M turns the music off
// or on anywhere. The window's own keys (F11, Alt+Enter) are the front
// end's and never reach here.
bool step(const Level& level, State& state, const FrameInput& input);

// What a press asks of whoever holds the level, beyond the state: to put the
// level back (the pause's restart), to play the list's highlighted level, or
// to leave a listed level or the list for the game's own level, at its list
// or at its title.
enum class Turn { none, restart, play_listed, back_to_list, leave_list };
// One press, as take_presses takes each; the caller carries out the turn
// before the next press.
Turn take_press(const Level& level, State& state, const Press& press);
// The same frame in two halves, for a front end whose frame brings more
// presses than it holds at once: each part's presses in turn, then the
// rest of the frame once. `take_presses` answers how many times the pause
// menu's restart put the level back.
int take_presses(const Level& level, State& state, const Presses& presses);
bool finish_frame(const Level& level, State& state, const HeldKeys& held);

}  // namespace orvellin
