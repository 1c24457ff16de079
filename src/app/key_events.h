// SPDX-License-Identifier: MIT
#pragma once
// Key strokes made up in SDL's own types, for what presses keys without a
// keyboard (a script, the solver, the tests, the page's touch buttons);
// only the types are used here, no SDL code runs.

#include <SDL_events.h>

namespace orvellin {

// A first key press (no repeat) of `key`, with the scan code that key has on
// SDL's default layout, as a player's key stroke reaches the game.
SDL_Event key_press_event(SDL_Keycode key);
// A request to close the window.
SDL_Event quit_event();

// A key press that a gamepad's button stands for, which still says which
// button it came from (the controls page puts an action on a button).
SDL_Event pad_key_event(SDL_Keycode key, int button);
// That button, or -1 for a key press of a keyboard's.
int pad_button_of(const SDL_Event& event);

// A gamepad's stick leaning up or down past its dead zone: a move in a menu
// and in the list of levels, never a key (leaning down must not set a gift
// down, nor a lean leave the title).
enum class StickLean { up = 1, down = 2 };
SDL_Event stick_event(StickLean lean);
// The lean such an event stands for, or 0.
int stick_lean_of(const SDL_Event& event);

}  // namespace orvellin
