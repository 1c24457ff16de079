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

// The HUD font: set once at start-up, read by every game frame.
extern TTF_Font* ui_font;

void draw_world(World& world, const Camera& camera, Screen& screen);
void draw_start(Screen& screen, TTF_Font* font_big, TTF_Font* font_small);
void draw_end(Screen& screen, TTF_Font* font_big, TTF_Font* font_small, const World& world);
void draw_inventory(Screen& screen, const World& world, TTF_Font* font);
void draw_princess_message(Screen& screen, const World& world, TTF_Font* font);

// The end screen's verdict on the delivered kinds.
const char* end_message(const std::set<std::string>& delivered);
