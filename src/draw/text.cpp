// SPDX-License-Identifier: MIT
#include "draw/text.h"

#include "core/error.h"
#include "core/resources.h"

namespace orvellin {

void Fonts::open()
{
    // Fonts already open must be closed first, as these assignments overwrite them. If one fails
    // to open, those before it stay in their members for close() to free.
    big = open_font(72);
    small = open_font(36);
    ui = open_font(48);
    legend = open_font(LEGEND_FONT_NOMINAL);
}

void Fonts::close()
{
    for (TTF_Font** font : {&big, &small, &ui, &legend}) {
        // Setting null makes a second close harmless, as when the destructor runs after an
        // explicit call.
        if (*font)
            TTF_CloseFont(*font);
        *font = nullptr;
    }
}

int font_point_size(int nominal)
{
    // Whole-number division rounds down: 72 gives 40, 48 gives 27, 36 gives 20 and 28 gives 15.
    return nominal * 9 / 16;
}

TTF_Font* open_font(int nominal)
{
    std::string path = resource_path("fonts/DejaVuSans-Bold.ttf");
    TTF_Font* font = TTF_OpenFont(path.c_str(), font_point_size(nominal));
    if (!font)
        throw GameError(path + ": " + TTF_GetError());
    // The caller owns the font and must close it.
    return font;
}

namespace {

void render_line(Screen& screen, TTF_Font* font, const std::string& text, int x, int y, bool centered)
{
    if (text.empty()) {
        // Nothing to render; the text layer refuses zero-width lines.
        screen.texts.push_back({text, x, y, 0, 0});
        return;
    }
    // The game shows a few dozen different lines at most; a screen that
    // somehow met many more starts its store afresh.
    constexpr size_t MOST_KEPT_LINES = 128;
    auto key = std::make_pair(font, text);
    auto kept = screen.rendered.find(key);
    if (kept == screen.rendered.end()) {
        SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!rendered)
            throw GameError("cannot render \"" + text + "\": " + TTF_GetError());
        // Emptied before the new line goes in, so `kept` never points at an entry that was just
        // freed.
        if (screen.rendered.size() >= MOST_KEPT_LINES)
            screen.rendered.clear();
        kept = screen.rendered.emplace(std::move(key), std::move(rendered)).first;
    }
    SDL_Surface* line = kept->second.get();
    if (centered)
        x = screen.surface->w / 2 - line->w / 2;
    // The blit may clip this rectangle in place, so the list below takes x, y and the line's own
    // size instead.
    SDL_Rect dst{x, y, line->w, line->h};
    SDL_BlitSurface(line, nullptr, screen.surface, &dst);
    screen.texts.push_back({text, x, y, line->w, line->h});
}

}  // namespace

void draw_text(Screen& screen, TTF_Font* font, const std::string& text, int x, int y)
{
    render_line(screen, font, text, x, y, false);
}

void draw_text_centered(Screen& screen, TTF_Font* font, const std::string& text, int y)
{
    // The 0 is replaced once the rendered width is known; an empty line returns earlier and is
    // listed at x 0.
    render_line(screen, font, text, 0, y, true);
}

}  // namespace orvellin
