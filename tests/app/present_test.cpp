// SPDX-License-Identifier: MIT
// The game's 960 x 640 picture in a window of another size: a whole factor,
// centred on black, or shrunk to fit; at 960 x 640 drawn straight onto the
// window's own surface.

#include "../draw/support.h"

#include "app/present.h"

#include <cstdint>

namespace {

std::uint32_t pixel(const SDL_Surface* surface, int x, int y)
{
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                   y * surface->pitch)[x] &
           0xffffff;
}

// A picture no two of whose pixels a scaling could confuse: each one's
// colour says where it is.
void draw_pattern(SDL_Surface* surface)
{
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch)[x] =
                SDL_MapRGB(surface->format, static_cast<Uint8>(x), static_cast<Uint8>(y), static_cast<Uint8>((x >> 8) | (y >> 8) << 4 | 0x80));
    SDL_UnlockSurface(surface);
}

// A picture of 8 x 8 squares, each of its own colour, none black.
void draw_squares(SDL_Surface* surface)
{
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch)[x] =
                SDL_MapRGB(surface->format, static_cast<Uint8>(x / 8 * 2 + 1), static_cast<Uint8>(y / 8 * 3 + 1),
                           static_cast<Uint8>(x / 8 + y / 8));
    SDL_UnlockSurface(surface);
}

} // namespace

TEST(PicturePlace, AWholeFactorWhereItFillsTheRoomElseTheRoomItself)
{
    struct Case {
        int width, height;
        SDL_Rect place;
        bool smooth;
    } cases[] = {
        {960, 640, {0, 0, 960, 640}, false},
        {1920, 1280, {0, 0, 1920, 1280}, false},
        {1000, 2000, {20, 680, 960, 640}, false},   // 1x fills 92 % of the room
        {1000, 700, {20, 30, 960, 640}, false},
        {1100, 700, {25, 0, 1050, 700}, true},      // 1x would fill 84 %
        {1920, 1080, {150, 0, 1620, 1080}, true},   // 1x would leave most of it black
        {1366, 768, {107, 0, 1152, 768}, true},
        {1280, 720, {100, 0, 1080, 720}, true},
        {2560, 1440, {200, 0, 2160, 1440}, true},   // 2x would fill 79 %
        {3840, 2160, {300, 0, 3240, 2160}, true},
        {800, 600, {0, 33, 800, 533}, true},        // smaller than the picture
        {480, 320, {0, 0, 480, 320}, true},
        {600, 800, {0, 200, 600, 400}, true},
    };
    for (const Case& c : cases) {
        const Placement got = placement_in(c.width, c.height);
        const SDL_Rect& p = got.place;
        EXPECT_TRUE(p.x == c.place.x && p.y == c.place.y && p.w == c.place.w && p.h == c.place.h)
            << c.width << "x" << c.height << ": " << p.x << "," << p.y << " " << p.w << "x" << p.h;
        EXPECT_EQ(got.smooth, c.smooth) << c.width << "x" << c.height;
        if (got.smooth) {
            EXPECT_EQ(got.whole, std::min(c.width / WIDTH, c.height / HEIGHT) + 1) << c.width << "x" << c.height;
        }
    }
}

TEST(Present, EveryPixelOfThePictureLandsWholeInTheWindowOnBlack)
{
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Presenter presenter;
    Screen screen;
    fit_to_window(window, presenter, screen);
    EXPECT_EQ(screen.surface, SDL_GetWindowSurface(window)) << "at 960 x 640 the game draws on the window itself";

    for (auto [width, height] : {std::pair{1920, 1280}, {2880, 1920}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        SDL_SetWindowSize(window, width, height);
        screen.page = "kept";
        fit_to_window(window, presenter, screen, true);
        SDL_Surface* window_surface = SDL_GetWindowSurface(window);
        ASSERT_EQ(window_surface->w, width);
        ASSERT_NE(screen.surface, window_surface);
        EXPECT_EQ(screen.page, "") << "a page kept on the old surface is drawn again";
        draw_pattern(screen.surface);
        present(window, presenter, screen);
        const SDL_Rect place = picture_place(width, height);
        for (auto [x, y] : {std::pair{0, 0}, {959, 639}, {123, 456}, {480, 320}, {958, 1}}) {
            // Every window pixel where the picture's pixel lands.
            const int factor = place.w / WIDTH;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx)
                    EXPECT_EQ(pixel(window_surface, place.x + x * factor + dx, place.y + y * factor + dy),
                              pixel(screen.surface, x, y))
                        << x << "," << y;
        }
    }
    SDL_SetWindowSize(window, WIDTH, HEIGHT);
    fit_to_window(window, presenter, screen);
    EXPECT_EQ(screen.surface, SDL_GetWindowSurface(window)) << "back at 960 x 640, straight onto the window";
    EXPECT_EQ(presenter.picture, nullptr);
    SDL_DestroyWindow(window);
}

// Enlarged by a whole factor and shrunk, the picture fills the room, and
// each square of it keeps its own colour everywhere but in the one window
// pixel on each side where it meets the next.
TEST(Present, ASmoothFillKeepsEveryEdgeWithinAWindowPixel)
{
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Presenter presenter;
    Screen screen;
    for (auto [width, height] : {std::pair{1920, 1080}, {1366, 768}, {1280, 720}, {2560, 1440}, {800, 600},
                                 {480, 320}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        SDL_SetWindowSize(window, width, height);
        fit_to_window(window, presenter, screen, true);
        ASSERT_TRUE(presenter.placement.smooth);
        draw_squares(screen.surface);
        present(window, presenter, screen);
        SDL_Surface* window_surface = SDL_GetWindowSurface(window);
        const SDL_Rect place = picture_place(width, height);
        long wrong = 0, checked = 0;
        for (int sy = 0; sy < HEIGHT; sy += 8)
            for (int sx = 0; sx < WIDTH; sx += 8) {
                // Where the square lands, to the window pixel; one pixel in
                // from each of its edges it is the square's alone.
                const int x0 = place.x + sx * place.w / WIDTH, x1 = place.x + (sx + 8) * place.w / WIDTH;
                const int y0 = place.y + sy * place.h / HEIGHT, y1 = place.y + (sy + 8) * place.h / HEIGHT;
                const std::uint32_t colour = pixel(screen.surface, sx, sy);
                for (int y = y0 + 1; y < y1 - 1; ++y)
                    for (int x = x0 + 1; x < x1 - 1; ++x, ++checked)
                        wrong += pixel(window_surface, x, y) != colour;
            }
        EXPECT_GT(checked, 0);
        EXPECT_EQ(wrong, 0) << "of " << checked << " pixels inside the squares";
        for (int x = place.x; x < place.x + place.w; x += 7)
            ASSERT_NE(pixel(window_surface, x, place.y + place.h / 2), 0u) << "black inside the picture at " << x;
        if (place.x > 0) {
            EXPECT_EQ(pixel(window_surface, place.x - 1, height / 2), 0u) << "black beside the picture";
            EXPECT_NE(pixel(window_surface, place.x, height / 2), 0u);
        }
        if (place.y > 0) {
            EXPECT_EQ(pixel(window_surface, width / 2, place.y - 1), 0u) << "black above the picture";
        }
    }
    SDL_DestroyWindow(window);
}
