// SPDX-License-Identifier: MIT
#pragma once
// The controls page, opened by K at the title and from the pause menu: every
// action with its keys as the player's layout prints them and the pad's
// buttons, and the knight's four keys moved by the player. It stands over
// the game's screen and takes the keys while it is open; the game's state
// never sees it, as a script never sees a player's choice of keys.

#include "app/keys.h"
#include "draw/controls.h"

#include <SDL_events.h>

#include <optional>
#include <string>
#include <vector>

namespace orvellin {

// The page's lines that can be chosen: the four actions, then these.
constexpr int CONTROLS_DEFAULTS_LINE = 4;
constexpr int CONTROLS_BACK_LINE = 5;
constexpr int CONTROLS_LINES = 6;

struct ControlsPage {
    int choice = 0;
    // The action whose new key the page waits for.
    std::optional<KnightAction> waiting;
    // Why the last key pressed for it was not taken.
    std::string refused;
};

// One event on the open page; false when the page closes. Moves the
// knight's keys in `keys`, and jump's and give's pad buttons in `pads`.
bool take_controls_event(ControlsPage& page, const SDL_Event& event, KnightKeys& keys, PadButtons& pads,
                         SDL_Keycode (*key_at)(SDL_Scancode) = SDL_GetKeyFromScancode);

// A key's name as the layout prints it.
std::string key_name(SDL_Scancode key, SDL_Keycode (*key_at)(SDL_Scancode) = SDL_GetKeyFromScancode);

// The page's lines as it shows them: what each does, and its keys; the
// first CONTROLS_LINES can be chosen.
std::vector<ControlsRow> controls_lines(const KnightKeys& keys, const PadButtons& pads);
// A pad button as the page names it: "south (A)", "left shoulder".
std::string pad_button_name(int button);
// What the page's foot says: the key it waits for, a key it refused, or how
// it is moved.
std::string controls_foot(const ControlsPage& page, const KnightKeys& keys);

}  // namespace orvellin
