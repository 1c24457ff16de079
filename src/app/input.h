// SPDX-License-Identifier: MIT
#pragma once
// The player's keyboard and gamepads, as the game's frame loop reads them.

#include "sim/frame_input.h"

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_stdinc.h>

#include <map>
#include <optional>
#include <vector>

namespace orvellin {

// The keys that walk and jump in a keyboard state indexed by scan code (as
// SDL_GetKeyboardState gives it): the positions of A, D and W, the arrows,
// and Space for jump.
HeldKeys held_keys_of(const Uint8* state);
// The same, as the keyboard holds them now.
HeldKeys keyboard_held_keys();

// The knight's keys from either: a key held or a pad's button held.
HeldKeys either(const HeldKeys& one, const HeldKeys& other);

// One gamepad's say in the knight's keys: the d-pad and the left stick
// walk, the jump button (south, unless the player moved it) jumps.
struct PadState {
    bool left = false;
    bool right = false;
    bool south = false;
    Sint16 stick_x = 0;
};
HeldKeys held_keys_of(const PadState& pad);

// The key press that a gamepad's button press stands for, so that the rest
// of the game knows only keys: the d-pad as the arrows, the jump button (south)
// as Space (jump, and choose in the menus), the give button (west) as the down
// arrow (take/give); of the rest, Start
// and east as Escape (pause, and back from the list of levels), north as L
// (the list of levels). Other buttons and events stand for nothing.
std::optional<SDL_Event> key_event_of_pad(const SDL_Event& event);

// The gamepads plugged in, opened when SDL says one came (those plugged in
// before the start come that way too) and closed when it went.
struct Gamepads {
    Gamepads() = default;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    ~Gamepads() { close(); }
    void close();

    // The frame's events with the pads' comings and goings acted on and
    // their button presses turned into key presses.
    std::vector<SDL_Event> take(const std::vector<SDL_Event>& events);
    // What the open pads hold now.
    HeldKeys held() const;

    std::vector<SDL_GameController*> open;
    // Each open pad's stick, up (-1), down (1) or within its dead zone (0),
    // by the pad's instance: a lean moves a menu once, when it begins.
    std::map<SDL_JoystickID, int> leaning;
};

// The platform's pending events in queue order, without the repeats a held
// key produces.
std::vector<SDL_Event> poll_events();

}  // namespace orvellin
