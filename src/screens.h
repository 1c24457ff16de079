// SPDX-License-Identifier: MIT
#pragma once
// What the window shows: the title, the level with its frame and head-up
// display, and the end screen. Drawing only; the frame loop that picks the
// screen lives above, in main.

#include "world.h"

#include <SDL_ttf.h>

#include <set>
#include <string>
#include <vector>

constexpr int WIDTH = 960;
constexpr int HEIGHT = 640;

// The ten gift kinds, in their canonical order.
extern const std::vector<std::string> GIFT_KINDS;

// The HUD font and the smaller one of the keys' legend: set once at start-up,
// read by every game frame. Without a legend font the legend is left out.
extern TTF_Font* ui_font;
extern TTF_Font* legend_font;
constexpr int LEGEND_FONT_NOMINAL = 28;

// The level in view, the frame and the HUD. `set_down_here` says whether S
// would set the carried gift down now; the badge over the knight shows it.
void draw_world(World& world, const Camera& camera, Screen& screen, bool set_down_here);
void draw_start(Screen& screen, TTF_Font* font_big, TTF_Font* font_small);
// `keys_count`: a key press would now end the game, which a line says.
void draw_end(Screen& screen, TTF_Font* font_big, TTF_Font* font_small, const World& world, bool keys_count);
void draw_inventory(Screen& screen, const World& world, TTF_Font* font);
void draw_princess_message(Screen& screen, const World& world, TTF_Font* font);

// The end screen's verdict on the delivered kinds.
const char* end_message(const std::set<std::string>& delivered);
