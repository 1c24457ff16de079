// SPDX-License-Identifier: MIT
#pragma once
// The drawing surface that every layer of a frame is drawn onto, with what
// was drawn on it that the replay lists in its trace.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvellin {

// A line of text drawn in this frame.
struct DrawnText {
    std::string text;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The window's drawing surface, with the texts drawn on it since the last
// clear.
struct Screen {
    explicit Screen(SDL_Surface* surface_ = nullptr) : surface(surface_) {}

    SDL_Surface* surface = nullptr;
    std::vector<DrawnText> texts;
    // Lines already rendered, by font and text: the HUD shows the same few
    // lines for many frames, and rendering one costs more than drawing it.
    std::map<std::pair<TTF_Font*, std::string>, SurfacePtr> rendered;
    // A screen that stays the same from frame to frame (the title, the end)
    // is drawn once: `page` names what the surface shows, `page_texts` are
    // its lines. A clear forgets it.
    std::string page;
    std::vector<DrawnText> page_texts;
};

// True, with the page's texts listed again, when the surface already shows
// `page` as drawn and ended with end_page().
bool keep_page(Screen& screen, const std::string& page);
void end_page(Screen& screen, const std::string& page);

}  // namespace orvellin
