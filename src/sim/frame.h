// SPDX-License-Identifier: MIT
#pragma once
// One frame of the game's state: the screen it shows, the presses it takes,
// the world's step. Every front end (the window, the replay driver, the page,
// the solver) advances the game through step_frame alone.

#include "sim/camera.h"
#include "sim/input.h"
#include "sim/world.h"

#include <vector>

namespace orvellin {

constexpr int FPS = 60;
// Frames the end screen shows before a key press may close it: a key still
// being tapped from play must not skip the ending unseen.
constexpr long END_SCREEN_GRACE = FPS;

// `pause` stands over the game: the world waits, the menu takes the keys.
enum class ScreenState { start, game, pause, end };
const char* state_name(ScreenState state);

// The pause menu's lines, top to bottom.
enum class PauseChoice { resume, restart, music, quit };
constexpr int PAUSE_CHOICES = 4;

// What a frame keeps besides the world: the pause menu's highlighted line,
// and the music's switch, which only the shell acts on (the simulation plays
// no sound).
struct Controls {
    PauseChoice choice = PauseChoice::resume;
    bool music_on = true;
    bool operator==(const Controls&) const = default;
};

// The input's presses in the order they came, then (in the game screen) the
// world's update with the keys held and the end test. True when this frame
// reached the end screen. The gifts lying in the level animate on every
// frame that ends in the game screen. `end_frames`: how many frames the end
// screen has been presented, which decides whether a key press there ends
// the game. In play, Escape or P opens the pause, where nothing of the world
// moves; M turns the music off or on anywhere. The window's own keys (F11,
// Alt+Enter) are the front end's and never reach here. A game is played
// through a Session, which keeps all of these; this is its frame.
bool step_frame(World& world, Camera& camera, ScreenState& state, bool& run, long end_frames, const FrameInput& input,
                Controls& controls);
// The same frame in two halves, for a front end whose frame brings more
// presses than it holds at once: each press in turn, then the world's step
// and the end test once. A press that chooses the pause menu's restart
// answers true, and its caller puts the level back before the next press
// (the session does); `take_presses` has none to put back and only resumes.
bool take_press(World& world, ScreenState& state, bool& run, long end_frames, const Press& press, Controls& controls);
void take_presses(World& world, ScreenState& state, bool& run, long end_frames, const Presses& presses,
                  Controls& controls);
bool end_frame(World& world, Camera& camera, ScreenState& state, const HeldKeys& held);

}  // namespace orvellin
