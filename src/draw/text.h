// SPDX-License-Identifier: MIT
#pragma once
// The game's lettering: its fonts, owned here alone, and the one way every
// line of text is drawn.

#include "draw/screen.h"

#include <SDL_ttf.h>

#include <string>

namespace orvellin {

constexpr int LEGEND_FONT_NOMINAL = 28;

// The game's face at its four sizes, opened once the text layer has started
// and closed with close() before it stops. A font left null is not drawn
// with: without a legend font the legend is left out.
struct Fonts {
    Fonts() = default;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts() { close(); }

    // Throws GameError naming the font file when it cannot be opened.
    void open();
    void close();

    TTF_Font* big = nullptr;     // the screens' titles
    TTF_Font* small = nullptr;   // the screens' second lines
    TTF_Font* ui = nullptr;      // the HUD
    TTF_Font* legend = nullptr;  // the keys' legend
};

// Nominal font sizes of the game (72, 48, 36) are scaled so that every line
// the game shows fits the window in the shipped face.
int font_point_size(int nominal);
TTF_Font* open_font(int nominal);

// Every text of the game is drawn through these two, white and anti-aliased,
// placed by its top-left corner; the centred form places it at
// x = window width / 2 - floor(w / 2).
void draw_text(Screen& screen, TTF_Font* font, const std::string& text, int x, int y);
void draw_text_centered(Screen& screen, TTF_Font* font, const std::string& text, int y);

}  // namespace orvellin
