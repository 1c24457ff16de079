// SPDX-License-Identifier: MIT
// The image registry, data paths and the texts of the game.

#include "support.h"

#include <SDL_image.h>

#include <cstring>
#include <filesystem>

namespace {

// True when the registry image holds exactly the pixels of sprites/<file>.
bool shows_file(const Image& image, const std::string& file)
{
    SDL_Surface* decoded = IMG_Load(("sprites/" + file).c_str());
    // A file that is missing or cannot be decoded counts as a mismatch, so the caller's
    // expectation fails and no null surface reaches the conversion below.
    if (!decoded)
        return false;
    // Both sides go through the same 32-bit format, so a registry image stored in another pixel
    // layout can still compare equal byte for byte. The converted surfaces are copies to be freed
    // here; image.surface is left alone.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(image.surface, SDL_PIXELFORMAT_ARGB8888, 0);
    bool same = argb->w == copy->w && argb->h == copy->h;
    // Rows are compared one by one because pitch, the distance between rows, may exceed the w * 4
    // bytes of pixels, and the padding has no meaning. The size check feeds same first, so a
    // smaller copy is not read past its end.
    for (int row = 0; same && row < argb->h; ++row)
        same = std::memcmp(static_cast<Uint8*>(argb->pixels) + row * argb->pitch,
                           static_cast<Uint8*>(copy->pixels) + row * copy->pitch, argb->w * 4) == 0;
    SDL_FreeSurface(argb);
    SDL_FreeSurface(copy);
    return same;
}

} // namespace

TEST(Registry, HoldsEveryImageOnceUnderItsName)
{
    // The totals below are fixed numbers, so registering another name or frame means updating
    // them. This one sums frames over every action of every name, while graphics.size() counts
    // names only.
    size_t images = 0;
    for (const auto& [name, actions] : graphics)
        for (const auto& [action, frames] : actions)
            images += frames.size();
    EXPECT_EQ(graphics.size(), 26u);
    EXPECT_EQ(images, 61u);
    EXPECT_EQ(graphics.at("knight").size(), 3u);
    for (const std::string& kind : GIFT_KINDS) {
        EXPECT_EQ(graphics.at(kind).size(), 2u) << kind;
        EXPECT_EQ(frames_of(kind, "boxed").size(), 1u) << kind;
    }

    // Each row lists the files of one animation in frame order. Names and files need not agree:
    // wall_full shows wall_all.png, while wall_empty shows wall_full.png.
    struct Frames {
        const char* name;
        const char* action;
        std::vector<const char*> files;
    } checks[] = {
        {"star", "idle", {"star_idle_1.png", "star_idle_2.png", "star_idle_3.png", "star_idle_4.png",
                          "star_idle_5.png", "star_idle_6.png", "star_idle_7.png"}},
        {"knight", "walk", {"knight_walk_1.png", "knight_walk_2.png"}},
        {"wall_full", "idle", {"wall_all.png"}},
        {"wall_empty", "idle", {"wall_full.png"}},
        {"wall_top", "idle", {"wall_n.png"}},
        {"moon", "idle", {"moon_idle.png"}},
        {"frame", "idle", {"game_window.png"}},
        {"sky", "idle", {"sky.png"}},
        {"carry_here", "idle", {"carry_here.png"}},
        {"carry_not_here", "idle", {"carry_not_here.png"}},
    };
    for (const Frames& c : checks) {
        const auto& frames = frames_of(c.name, c.action);
        // Fatal, because the loop below indexes files by frame number and would run past a shorter
        // list.
        ASSERT_EQ(frames.size(), c.files.size()) << c.name;
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_TRUE(shows_file(frames[i], c.files[i])) << c.name << " " << c.action << " " << i;
    }
}

TEST(Registry, LoadingNeedsTheWindowAndNamesTheFile)
{
    try {
        load("knight_idle_1.png", nullptr);
        ADD_FAILURE() << "loaded without a window";
    } catch (const GameError& e) {
        EXPECT_NE(std::string(e.what()).find("knight_idle_1.png"), std::string::npos);
    }
    try {
        load("no_such_image.png", GraphicsEnvironment::window);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const GameError& e) {
        std::string expected = (std::filesystem::current_path() / "sprites" / "no_such_image.png").string();
        // rfind from position 0 can match only at the start, so the message must begin with the
        // full path, a colon and a space.
        EXPECT_EQ(std::string(e.what()).rfind(expected + ": ", 0), 0u) << e.what();
    }
}

TEST(ResourcePath, JoinsTheWorkingDirectoryWithoutTouchingTheFile)
{
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(resource_path("map.txt"), cwd + "/map.txt");
    EXPECT_EQ(resource_path("sprites/game_corner_image.png"), cwd + "/sprites/game_corner_image.png");
    EXPECT_EQ(resource_path("no/such/file"), cwd + "/no/such/file");
}

TEST(Text, EveryLineOfTheGameFitsTheWindow)
{
    TTF_Font* big = open_font(72);
    TTF_Font* small = open_font(36);
    TTF_Font* hud = open_font(48);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888);
    Screen screen{surface};

    draw_text_centered(screen, big, "Orvellin", 240);
    draw_text_centered(screen, small, "[press any key to start]", 330);
    draw_text_centered(screen, big, "THE END", 260);
    for (const char* message :
         {"ACHIVEMENT UNLOCKED: No need to do that much.", "A star? Princess is speechless...",
          "The princess is impressed. And slightly confused.", "A tasteful selection. The princess approves."})
        draw_text_centered(screen, small, message, 330);
    for (const auto& [kind, reaction] : PRINCESS_MESSAGES)
        draw_text(screen, hud, reaction, 348, 578);
    draw_text(screen, hud, "Princess:", 348, 538);
    draw_text(screen, hud, "Inventory:", 32, 538);
    for (const std::string& kind : GIFT_KINDS)
        draw_text(screen, hud, kind, 32, 578);
    draw_text(screen, hud, "empty", 32, 578);

    // screen.texts holds the position and size of what was drawn above, so the bounds are checked
    // on numbers and no pixel is read.
    for (const DrawnText& t : screen.texts) {
        EXPECT_GE(t.x, 0) << t.text;
        EXPECT_LE(t.x + t.w, WIDTH) << t.text;
        EXPECT_LE(t.y + t.h, HEIGHT) << t.text;
        // The left margin of 32 picks out the inventory texts, which must end by 316, short of the
        // princess texts that begin at 348.
        if (t.x == 32) {
            EXPECT_LE(t.x + t.w, 316) << "inside the inventory panel: " << t.text;
        }
    }
    // Centring discards the odd pixel of the width.
    EXPECT_EQ(screen.texts[0].x, 480 - screen.texts[0].w / 2);

    SDL_FreeSurface(surface);
    TTF_CloseFont(big);
    TTF_CloseFont(small);
    TTF_CloseFont(hud);
}
