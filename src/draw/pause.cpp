// SPDX-License-Identifier: MIT
#include "draw/pause.h"

#include "core/error.h"
#include "draw/scene.h"
#include "sim/sizes.h"

namespace orvellin {

namespace {

// The chosen line's colour; the other menu lines take MOONLIT.
constexpr SDL_Color GOLD{0xff, 0xd5, 0x4a, 255};
constexpr SDL_Color MOONLIT{0xa7, 0xb6, 0xdc, 255};
constexpr SDL_Color WHITE{255, 255, 255, 255};
// How much of the view shows through the shade, and a darker panel under
// the menu's lines so they read over anything.
constexpr Uint8 SHADE = 150;
// Laid over SHADE, so the two multiply: 105/255 of the view passes the first and 85/255 of that
// the second, leaving about 14 % under the menu.
constexpr Uint8 PANEL_SHADE = 170;
constexpr SDL_Rect PANEL{WIDTH / 2 - 210, 60, 420, 470};

// Shades `area` of the screen, letting `alpha` of 255 of the shade cover it.
void dim(Screen& screen, SDL_Rect area, Uint8 alpha)
{
    SurfacePtr shade(SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shade)
        throw GameError(std::string("cannot dim the view: ") + SDL_GetError());
    // The fill only stores colour and alpha in the shade's own surface; the mixing with the view
    // happens in the blit, so the blend mode must be set before it.
    SDL_FillRect(shade.get(), nullptr, SDL_MapRGBA(shade->format, 0x08, 0x06, 0x14, alpha));
    SDL_SetSurfaceBlendMode(shade.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(shade.get(), nullptr, screen.surface, &area);
}

void menu_line(Screen& screen, TTF_Font* font, const std::string& text, SDL_Color colour, int y)
{
    // A font left null skips the line.
    if (!font)
        return;
    SurfacePtr line(TTF_RenderUTF8_Blended(font, text.c_str(), colour));
    if (!line)
        throw GameError("cannot render \"" + text + "\": " + TTF_GetError());
    SDL_Rect place{WIDTH / 2 - line->w / 2, y, line->w, line->h};
    SDL_BlitSurface(line.get(), nullptr, screen.surface, &place);
}

}  // namespace

std::vector<std::string> pause_lines(const Controls& controls)
{
    // draw_pause matches a line to the choice by its index, so a line added or moved here needs
    // the same change in PauseChoice.
    return {"Resume",
            "Restart level",
            controls.music_on ? "Music: on" : "Music: off",
            "Speed: " + std::to_string(controls.speed) + " %",
            controls.reduced_motion ? "Reduced motion: on" : "Reduced motion: off",
            "Controls",
            "Quit"};
}

void draw_pause(Screen& screen, SceneIndex& scene, const Fonts& fonts, const Level& level, const State& state,
                bool set_down_here, const KeyLabels& keys)
{
    const std::vector<std::string> lines = pause_lines(state.controls);
    const int choice = static_cast<int>(state.controls.choice);
    // The name holds the choice and every line, so "pause: 2; Resume; ..." becoming "pause: 3;
    // Resume; ..." forces a redraw, as does a switched setting. The view beneath is not part of
    // it.
    std::string page = "pause: " + std::to_string(choice);
    for (const std::string& line : lines)
        page += "; " + line;
    if (keep_page(screen, page))
        return;
    draw_world(screen, scene, fonts, level, state, set_down_here, 0, Refusal::none, keys);
    dim(screen, SDL_Rect{0, 0, WIDTH, HEIGHT}, SHADE);
    dim(screen, PANEL, PANEL_SHADE);
    constexpr int TOP = 90;
    constexpr int STEP = 50;
    menu_line(screen, fonts.big, "PAUSED", WHITE, TOP - 20);
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool chosen = static_cast<int>(i) == choice;
        const std::string text = chosen ? "\u203a " + lines[i] + " \u2039" : lines[i];
        // The first line lands at 160 and the seventh at 460, inside the panel, which ends at 530.
        menu_line(screen, fonts.ui, text, chosen ? GOLD : MOONLIT, TOP + 70 + static_cast<int>(i) * STEP);
    }
    end_page(screen, page);
}

}  // namespace orvellin
