// SPDX-License-Identifier: MIT
#pragma once
// What a key press means to the game, decided in one place for every front
// end that reads SDL's events (the window, the page, the replay driver's
// scripts, the solver's moves), and handed to the simulation as its
// presses. Keys that move the knight go by their position on the keyboard
// (the scan code), so that they form the same shape on every layout; the
// arrows and Space work besides. Keys named for a word (P for pause, M for
// music) go by the letter they type.

#include "sim/frame_input.h"

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <optional>
#include <vector>

namespace orvellin {

// The knight's four keys, by position. A player may move them (the controls
// page); the arrows and Space stay where they are. Only the window and the
// page set them from the player's settings: a script's keys mean these
// defaults whatever a player chose.
enum class KnightAction { left, right, jump, give };
constexpr KnightAction KNIGHT_ACTIONS[] = {KnightAction::left, KnightAction::right, KnightAction::jump,
                                           KnightAction::give};
struct KnightKeys {
    SDL_Scancode left = SDL_SCANCODE_A;
    SDL_Scancode right = SDL_SCANCODE_D;
    SDL_Scancode jump = SDL_SCANCODE_W;
    SDL_Scancode give = SDL_SCANCODE_S;
    SDL_Scancode& operator[](KnightAction action);
    SDL_Scancode operator[](KnightAction action) const;
    bool operator==(const KnightKeys&) const = default;
};
// The keys the game reads now.
KnightKeys& knight_keys();
// What the game keeps `key` for, so that no action may have it ("the pause",
// say), or null when it is free. `key_at` gives the letter a position types
// (the layout's), which decides for the keys named by their letter.
const char* kept_key(SDL_Scancode key, SDL_Keycode (*key_at)(SDL_Scancode));
// `keys` with `action` on `key`. An action that had `key` takes `action`'s
// old one, so that no key is lost and none does two things.
KnightKeys rebound(KnightKeys keys, KnightAction action, SDL_Scancode key);

// The pad's buttons for jumping and for taking or giving, which a player may
// move among the face, shoulder and stick buttons; walking stays on the
// d-pad and the stick. A moved button means what it was moved to alone.
struct PadButtons {
    SDL_GameControllerButton jump = SDL_CONTROLLER_BUTTON_A;
    SDL_GameControllerButton give = SDL_CONTROLLER_BUTTON_X;
    bool operator==(const PadButtons&) const = default;
};
PadButtons& pad_buttons();
bool movable_pad_button(int button);
// `buttons` with jump or give (`action`) on `button`, the other action
// taking the old one if it had it.
PadButtons rebound(PadButtons buttons, KnightAction action, SDL_GameControllerButton button);

// A press of the key that takes or gives: S's position, or the down arrow.
bool is_give_key(const SDL_Event& event);
// A press that opens or closes the pause: Escape, or P.
bool is_pause_key(const SDL_Event& event);
// A press of M, which turns the music off or on anywhere.
bool is_music_key(const SDL_Event& event);
// A press of L, which opens the title's list of levels.
bool is_levels_key(const SDL_Event& event);
// F11, or Enter with Alt: the window's full screen, which the shell handles.
bool is_window_key(const SDL_Event& event);
// The menus' moves: up (the jump key or the up arrow), down (the give key or
// the down arrow), and choose (Enter or Space).
bool is_menu_up_key(const SDL_Event& event);
bool is_menu_down_key(const SDL_Event& event);
bool is_choose_key(const SDL_Event& event);

// What an event means to the game: a key press (with every meaning it has),
// or the window closing. Nothing for anything else: a key let go, the
// window's own keys, the mouse.
std::optional<Press> press_of(const SDL_Event& event);
// The presses of a frame's events, in their order.
Presses presses_of(const std::vector<SDL_Event>& events);

}  // namespace orvellin
