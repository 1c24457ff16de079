// SPDX-License-Identifier: MIT
#pragma once
// What the game screen shows over the level: the two text panels, the keys'
// legend, and the badge of the carried gift.

#include "draw/screen.h"
#include "draw/text.h"
#include "sim/rules.h"
#include "sim/world.h"

#include <SDL_keyboard.h>

#include <array>
#include <string>

namespace orvellin {

// The panels' lines, beside what is carried and what she said.
constexpr const char* INVENTORY_TEXT = "Inventory:";
constexpr const char* NOTHING_CARRIED_TEXT = "empty";
constexpr const char* PRINCESS_TEXT = "Princess:";

// A refused S in words, in her box for a while: why the gift stays carried.
const char* refusal_words(Refusal refusal);

void draw_inventory(Screen& screen, const State& state, TTF_Font* font);
// What she said last, or while a refusal shows, why S was refused.
void draw_princess_message(Screen& screen, const State& state, TTF_Font* font, Refusal refusal = Refusal::none);
// The names of the keys at the positions the game reads (A, D, W and S on a
// QWERTY keyboard) in the player's own layout, as `key_at` maps positions to
// keys; on AZERTY they are Q, D, Z and S.
struct KeyLabels {
    std::string left = "A";
    std::string right = "D";
    std::string jump = "W";
    std::string give = "S";
};
KeyLabels key_labels(SDL_Keycode (*key_at)(SDL_Scancode) = SDL_GetKeyFromScancode);
// The same for the knight's keys where a player put them, in the legend's
// order: left, right, jump, give.
KeyLabels key_labels(const std::array<SDL_Scancode, 4>& places,
                     SDL_Keycode (*key_at)(SDL_Scancode) = SDL_GetKeyFromScancode);
// The legend's line for those keys.
std::string legend_text(const KeyLabels& keys);

// The keys and what they do, in the strip at the foot of the window; left out
// without a legend font.
void draw_legend(Screen& screen, TTF_Font* font, const KeyLabels& keys = key_labels());
// The carried gift at half size in a badge over the knight's head: green with
// a point where S would set it down (`here`), red with the gift dimmed where
// not; `shake` moves it sideways by that many pixels.
void draw_carried(Screen& screen, const State& state, bool here, int shake = 0);
// While any of the princess is out of view, a gold arrow near the edge of
// the view points the way to her, never over the knight.
void draw_princess_pointer(Screen& screen, const Level& level, const State& state);

}  // namespace orvellin
