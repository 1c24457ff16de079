// SPDX-License-Identifier: MIT
#include "screens.h"

#include "entities.h"

const std::vector<std::string> GIFT_KINDS = {"flower", "bunny", "crown", "cat",    "horse",
                                             "tree",   "house", "tower", "dragon", "star"};

TTF_Font* ui_font = nullptr;
TTF_Font* legend_font = nullptr;

namespace {

// The sky moves by one pixel for every eight the view moves, so it reads as
// far away; kept on the art's 4-pixel grid.
int sky_offset(const Camera& camera)
{
    return camera.x / 8 / 4 * 4;
}

SDL_Rect legend_place(int width, int height)
{
    int cap_top = 0;
    TTF_GlyphMetrics32(legend_font, 'W', nullptr, nullptr, nullptr, &cap_top, nullptr);
    const int baseline = 626 + cap_top / 2;
    return SDL_Rect{WIDTH / 2 - width / 2, baseline - TTF_FontAscent(legend_font), width, height};
}

// The keys, in gold, and what they do, in the moonlit stone colour, with their
// capitals centred in the band's strip below the panels (616..635). Laid out
// once onto a copy of the band under it and kept with the screen's rendered
// lines: a plain copy a frame costs far less than blending the letters anew.
void draw_legend(Screen& screen)
{
    if (!legend_font)
        return;
    constexpr SDL_Color KEY{0xff, 0xd5, 0x4a, 255};   // gold
    constexpr SDL_Color WORD{0xa7, 0xb6, 0xdc, 255};  // moonlit
    static const std::pair<const char*, SDL_Color> PARTS[] = {
        {"A D", KEY}, {" WALK  \u00b7  ", WORD}, {"W", KEY}, {" JUMP  \u00b7  ", WORD}, {"S", KEY}, {" TAKE / GIVE", WORD},
    };
    static const std::string LEGEND = "A D WALK  \u00b7  W JUMP  \u00b7  S TAKE / GIVE";
    auto key = std::make_pair(legend_font, LEGEND);
    auto kept = screen.rendered.find(key);
    if (kept == screen.rendered.end()) {
        std::vector<SurfacePtr> rendered;
        int width = 0;
        for (const auto& [text, colour] : PARTS) {
            rendered.emplace_back(TTF_RenderUTF8_Blended(legend_font, text, colour));
            if (!rendered.back())
                throw GameError(std::string("cannot render \"") + text + "\": " + TTF_GetError());
            width += rendered.back()->w;
        }
        SDL_Rect place = legend_place(width, rendered.front()->h);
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
    SDL_Rect dst = legend_place(line->w, line->h);
    SDL_BlitSurface(line, nullptr, screen.surface, &dst);
}

// The carried gift at half size in a badge over the knight's head: green with
// a point where S would set it down, red with the gift dimmed where not.
void draw_carried(Screen& screen, const World& world, const Camera& camera, bool here)
{
    const Player& knight = *world.player;
    if (!knight.carrying)
        return;
    const Image& badge = frames_of(here ? "carry_here" : "carry_not_here", "idle").front();
    const int x = knight.rect.centerx() - badge.width() / 2 - camera.x;
    // The knight's drawing starts some way below his rectangle's top: the
    // point then stops just above his plume.
    const int y = knight.rect.top() - badge.height() + 16 - camera.y;
    draw_image(screen, badge, x, y, false);
    // The badge's inside starts two logical pixels in.
    draw_image_half(screen, frames_of(*knight.carrying, "idle").front(), x + 8, y + 8, !here);
}

} // namespace

void draw_inventory(Screen& screen, const World& world, TTF_Font* font)
{
    draw_text(screen, font, "Inventory:", 32, HEIGHT - 102);
    const auto& carrying = world.player->carrying;
    draw_text(screen, font, carrying ? *carrying : "empty", 32, HEIGHT - 62);
}

void draw_princess_message(Screen& screen, const World& world, TTF_Font* font)
{
    if (world.princess_message.empty())
        return;
    draw_text(screen, font, "Princess:", WIDTH - 612, HEIGHT - 102);
    draw_text(screen, font, world.princess_message, WIDTH - 612, HEIGHT - 62);
}

void draw_world(World& world, const Camera& camera, Screen& screen, bool set_down_here)
{
    clear_screen_to(screen, frames_of("sky", "idle").front(), sky_offset(camera));
    for (BackgroundObject* object : world.background)
        object->draw(screen, camera);
    world.object_index.draw(world.objects, screen, camera);
    draw_ground_gifts(world, screen, camera);
    for (Gift* gift : world.gifts)
        gift->draw(screen, camera);
    if (world.princess)
        world.princess->draw(screen, camera);
    world.player->draw(screen, camera);
    draw_carried(screen, world, camera, set_down_here);
    for (ForegroundObject* object : world.foreground)
        object->draw(screen, camera);
    draw_image(screen, frames_of("frame", "idle").front(), 0, 0, false);
    draw_legend(screen);
    draw_inventory(screen, world, ui_font);
    draw_princess_message(screen, world, ui_font);
}

void draw_start(Screen& screen, TTF_Font* font_big, TTF_Font* font_small)
{
    if (keep_page(screen, "start"))
        return;
    clear_screen_to(screen, frames_of("sky", "idle").front(), 0);
    draw_text_centered(screen, font_big, "Orvellin", HEIGHT / 2 - 80);
    draw_text_centered(screen, font_small, "[press any key to start]", HEIGHT / 2 + 10);
    end_page(screen, "start");
}

const char* end_message(const std::set<std::string>& delivered)
{
    if (delivered.size() == GIFT_KINDS.size())
        return "ACHIVEMENT UNLOCKED: No need to do that much.";
    if (delivered.count("star"))
        return "A star? Princess is speechless...";
    for (const char* kind : {"horse", "house", "tower", "dragon"})
        if (delivered.count(kind))
            return "The princess is impressed. And slightly confused.";
    return "A tasteful selection. The princess approves.";
}

void draw_end(Screen& screen, TTF_Font* font_big, TTF_Font* font_small, const World& world, bool keys_count)
{
    const std::string page = std::string(keys_count ? "end, keys: " : "end: ") + end_message(world.delivered_gifts);
    if (keep_page(screen, page))
        return;
    clear_screen_to(screen, frames_of("sky", "idle").front(), 0);
    draw_text_centered(screen, font_big, "THE END", HEIGHT / 2 - 60);
    draw_text_centered(screen, font_small, end_message(world.delivered_gifts), HEIGHT / 2 + 10);
    if (keys_count)
        draw_text_centered(screen, font_small, "[press any key]", HEIGHT / 2 + 80);
    end_page(screen, page);
}
