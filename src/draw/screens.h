// SPDX-License-Identifier: MIT
#pragma once
// The title and the end screen, each drawn once and kept while it shows.

#include "draw/screen.h"
#include "draw/text.h"
#include "sim/world.h"

namespace orvellin {

void draw_start(Screen& screen, const Fonts& fonts);
// `keys_count`: a key press would now end the game, which a line says.
void draw_end(Screen& screen, const Fonts& fonts, const World& world, bool keys_count);

} // namespace orvellin
