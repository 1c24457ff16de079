// SPDX-License-Identifier: MIT
#include "draw/hud.h"

#include "core/error.h"
#include "draw/images.h"
#include "sim/entities.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvellin {

namespace {

SDL_Rect legend_place(TTF_Font* font, int width, int height)
{
    int cap_top = 0;
    TTF_GlyphMetrics32(font, 'W', nullptr, nullptr, nullptr, &cap_top, nullptr);
    const int baseline = 626 + cap_top / 2;
    return SDL_Rect{WIDTH / 2 - width / 2, baseline - TTF_FontAscent(font), width, height};
}

}  // namespace

KeyLabels key_labels(SDL_Keycode (*key_at)(SDL_Scancode))
{
    KeyLabels labels;
    const std::pair<SDL_Scancode, std::string*> places[] = {
        {SDL_SCANCODE_A, &labels.left},
        {SDL_SCANCODE_D, &labels.right},
        {SDL_SCANCODE_W, &labels.jump},
        {SDL_SCANCODE_S, &labels.give},
    };
    for (const auto& [code, label] : places) {
        const SDL_Keycode key = key_at(code);
        // A position the layout leaves without a key keeps its QWERTY name.
        const std::string name = key == SDLK_UNKNOWN ? "" : SDL_GetKeyName(key);
        if (!name.empty())
            *label = name;
    }
    return labels;
}

std::string legend_text(const KeyLabels& keys)
{
    return keys.left + " " + keys.right + " WALK  \u00b7  " + keys.jump + " JUMP  \u00b7  " + keys.give +
        " TAKE / GIVE";
}

// The keys, in gold, and what they do, in the moonlit stone colour, with their
// capitals centred in the band's strip below the panels (616..635). Laid out
// once onto a copy of the band under it and kept with the screen's rendered
// lines: a plain copy a frame costs far less than blending the letters anew.
void draw_legend(Screen& screen, TTF_Font* font, const KeyLabels& keys)
{
    if (!font)
        return;
    constexpr SDL_Color KEY{0xff, 0xd5, 0x4a, 255};   // gold
    constexpr SDL_Color WORD{0xa7, 0xb6, 0xdc, 255};  // moonlit
    const std::string walk = keys.left + " " + keys.right;
    const std::pair<const char*, SDL_Color> PARTS[] = {
        {walk.c_str(), KEY},       {" WALK  \u00b7  ", WORD}, {keys.jump.c_str(), KEY},
        {" JUMP  \u00b7  ", WORD}, {keys.give.c_str(), KEY},  {" TAKE / GIVE", WORD},
    };
    const std::string LEGEND = legend_text(keys);
    auto key = std::make_pair(font, LEGEND);
    auto kept = screen.rendered.find(key);
    if (kept == screen.rendered.end()) {
        std::vector<SurfacePtr> rendered;
        int width = 0;
        for (const auto& [text, colour] : PARTS) {
            rendered.emplace_back(TTF_RenderUTF8_Blended(font, text, colour));
            if (!rendered.back())
                throw GameError(std::string("cannot render \"") + text + "\": " + TTF_GetError());
            width += rendered.back()->w;
        }
        SDL_Rect place = legend_place(font, width, rendered.front()->h);
        SurfacePtr line(SDL_CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, screen.surface->format->format));
        if (!line)
            throw GameError(std::string("cannot lay out the keys: ") + SDL_GetError());
        // The band is solid there, and has just been drawn.
        SDL_BlitSurface(screen.surface, &place, line.get(), nullptr);
        int x = 0;
        for (const SurfacePtr& part : rendered) {
            SDL_Rect dst{x, 0, part->w, part->h};
            SDL_BlitSurface(part.get(), nullptr, line.get(), &dst);
            x += part->w;
        }
        SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_NONE);
        kept = screen.rendered.emplace(std::move(key), std::move(line)).first;
    }
    SDL_Surface* line = kept->second.get();
    SDL_Rect dst = legend_place(font, line->w, line->h);
    SDL_BlitSurface(line, nullptr, screen.surface, &dst);
}

void draw_carried(Screen& screen, const World& world, const Camera& camera, bool here, int shake)
{
    const Player& knight = *world.player;
    if (!knight.carrying)
        return;
    const Image& badge = frames_of(here ? "carry_here" : "carry_not_here", "idle").front();
    const int x = knight.rect.centerx() - badge.width() / 2 - camera.x + shake;
    // The knight's drawing starts some way below his rectangle's top: the
    // point then stops just above his plume.
    const int y = knight.rect.top() - badge.height() + 16 - camera.y;
    draw_image(screen, badge, x, y, false);
    // The badge's inside starts two logical pixels in.
    draw_image_half(screen, frames_of(*knight.carrying, "idle").front(), x + 8, y + 8, !here);
}

void draw_inventory(Screen& screen, const World& world, TTF_Font* font)
{
    draw_text(screen, font, INVENTORY_TEXT, 32, HEIGHT - 102);
    const auto& carrying = world.player->carrying;
    draw_text(screen, font, carrying ? *carrying : NOTHING_CARRIED_TEXT, 32, HEIGHT - 62);
}

const char* refusal_words(Refusal refusal)
{
    switch (refusal) {
    case Refusal::none: return "";
    case Refusal::in_the_air: return "Stand on something first";
    case Refusal::too_close: return "Step back from the princess";
    case Refusal::too_far: return "Come closer to the princess";
    }
    return "";
}

void draw_princess_message(Screen& screen, const World& world, TTF_Font* font, Refusal refusal)
{
    const std::string said = refusal == Refusal::none ? world.princess_message : refusal_words(refusal);
    if (said.empty())
        return;
    draw_text(screen, font, PRINCESS_TEXT, WIDTH - 612, HEIGHT - 102);
    draw_text(screen, font, said, WIDTH - 612, HEIGHT - 62);
}

namespace {

// The part of the window where the level shows, inside the frame and above
// the panels.
constexpr SDL_Rect PLAYFIELD{12, 12, WIDTH - 24, 504};
// How far in from the playfield's edge the arrow's tip stays, and its size.
constexpr int POINTER_INSET = 36;
constexpr int POINTER_LENGTH = 26;
constexpr int POINTER_HALF_WIDTH = 13;

struct Point {
    double x;
    double y;
};

// Fills the triangle a-b-c row by row, each row one rectangle.
void fill_triangle(SDL_Surface* surface, Point a, Point b, Point c, Uint32 colour)
{
    const auto side = [](Point p, Point q, double x, double y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    const int top = static_cast<int>(std::floor(std::min({a.y, b.y, c.y})));
    const int bottom = static_cast<int>(std::ceil(std::max({a.y, b.y, c.y})));
    const int left = static_cast<int>(std::floor(std::min({a.x, b.x, c.x})));
    const int right = static_cast<int>(std::ceil(std::max({a.x, b.x, c.x})));
    for (int y = top; y <= bottom; ++y) {
        int first = right + 1;
        int last = left - 1;
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double ab = side(a, b, px, py);
            const double bc = side(b, c, px, py);
            const double ca = side(c, a, px, py);
            if ((ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        if (first <= last) {
            SDL_Rect row{first, y, last - first + 1, 1};
            SDL_FillRect(surface, &row, colour);
        }
    }
}

}  // namespace

void draw_princess_pointer(Screen& screen, const World& world, const Camera& camera)
{
    if (!world.princess)
        return;
    const PixelRect& princess = world.princess->rect;
    const PixelRect seen{camera.x + PLAYFIELD.x, camera.y + PLAYFIELD.y, PLAYFIELD.w, PLAYFIELD.h};
    if (princess.overlaps(seen))
        return;
    // From the playfield's centre towards her, to where that line leaves the
    // inset box: the arrow's tip.
    const double cx = PLAYFIELD.x + PLAYFIELD.w / 2.0;
    const double cy = PLAYFIELD.y + PLAYFIELD.h / 2.0;
    const double dx = princess.centerx() - camera.x - cx;
    const double dy = princess.centery() - camera.y - cy;
    const double length = std::hypot(dx, dy);
    if (length < 1)
        return;
    const double half_w = PLAYFIELD.w / 2.0 - POINTER_INSET;
    const double half_h = PLAYFIELD.h / 2.0 - POINTER_INSET;
    const double reach = std::min(dx != 0 ? half_w / std::abs(dx) : 1e9, dy != 0 ? half_h / std::abs(dy) : 1e9);
    const double ux = dx / length;
    const double uy = dy / length;
    const Point tip{cx + dx * reach, cy + dy * reach};
    const auto triangle = [&](double grow, Uint32 colour) {
        const Point back{tip.x - ux * (POINTER_LENGTH + grow), tip.y - uy * (POINTER_LENGTH + grow)};
        const double w = POINTER_HALF_WIDTH + grow;
        fill_triangle(screen.surface, {tip.x + ux * grow, tip.y + uy * grow}, {back.x - uy * w, back.y + ux * w},
                      {back.x + uy * w, back.y - ux * w}, colour);
    };
    // A dark rim first, so the gold reads on the pale moon and the stones.
    triangle(3, SDL_MapRGB(screen.surface->format, 0x1a, 0x14, 0x2e));
    triangle(0, SDL_MapRGB(screen.surface->format, 0xff, 0xd5, 0x4a));
}

}  // namespace orvellin
