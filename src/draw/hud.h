// SPDX-License-Identifier: MIT
#pragma once
// What the game screen shows over the level: the two text panels, the keys'
// legend, and the badge of the carried gift.

#include "draw/screen.h"
#include "draw/text.h"
#include "sim/camera.h"
#include "sim/world.h"

namespace orvellin {

// The panels' lines, beside what is carried and what she said.
constexpr const char* INVENTORY_TEXT = "Inventory:";
constexpr const char* NOTHING_CARRIED_TEXT = "empty";
constexpr const char* PRINCESS_TEXT = "Princess:";

void draw_inventory(Screen& screen, const World& world, TTF_Font* font);
void draw_princess_message(Screen& screen, const World& world, TTF_Font* font);
// The keys and what they do, in the strip at the foot of the window; left out
// without a legend font.
void draw_legend(Screen& screen, TTF_Font* font);
// The carried gift at half size in a badge over the knight's head: green with
// a point where S would set it down (`here`), red with the gift dimmed where not.
void draw_carried(Screen& screen, const World& world, const Camera& camera, bool here);

} // namespace orvellin
