// SPDX-License-Identifier: MIT
#pragma once
// The title and the end screen, each drawn once and kept while it shows.

#include "draw/screen.h"
#include "draw/text.h"
#include "sim/world.h"

namespace orvellin {

// The screens' lines.
constexpr const char* TITLE_TEXT = "Orvellin";
constexpr const char* START_TEXT = "[press any key to start]";
constexpr const char* LEVELS_LINE_TEXT = "[L: choose a level \u00b7 K: the controls]";
constexpr const char* GOAL_TEXT = "Bring the princess gifts \u00b7 stack them to climb to her";
constexpr const char* END_TITLE_TEXT = "THE END";
constexpr const char* END_KEYS_TEXT = "[press any key]";

// `list`: the game has a list of levels, which a line offers with the
// controls page.
void draw_start(Screen& screen, const Fonts& fonts, bool list);
// `keys_count`: a key press would now end the game, which a line says.
void draw_end(Screen& screen, const Fonts& fonts, const State& state, bool keys_count);

}  // namespace orvellin
