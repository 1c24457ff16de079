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

} // namespace

TEST(PicturePlace, TheLargestWholeFactorCentredOrShrunkToFit)
{
    struct Case {
        int width, height;
        SDL_Rect place;
    } cases[] = {
        {960, 640, {0, 0, 960, 640}},
        {1920, 1280, {0, 0, 1920, 1280}},
        {1920, 1080, {480, 220, 960, 640}},   // 1080 is not yet twice 640
        {2560, 1440, {320, 80, 1920, 1280}},
        {3840, 2160, {480, 120, 2880, 1920}},
        {1000, 2000, {20, 680, 960, 640}},
        {480, 320, {0, 0, 480, 320}},
        {800, 600, {0, 33, 800, 533}},        // shrunk, in the picture's shape
        {600, 800, {0, 200, 600, 400}},
    };
    for (const Case& c : cases) {
        const SDL_Rect got = picture_place(c.width, c.height);
        EXPECT_TRUE(got.x == c.place.x && got.y == c.place.y && got.w == c.place.w && got.h == c.place.h)
            << c.width << "x" << c.height << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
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

    for (auto [width, height] : {std::pair{1920, 1280}, {1920, 1080}, {2880, 1920}, {480, 320}}) {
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
            // The window pixel at the centre of where the picture's pixel lands.
            const int wx = place.x + (2 * x + 1) * place.w / (2 * WIDTH);
            const int wy = place.y + (2 * y + 1) * place.h / (2 * HEIGHT);
            if (place.w >= WIDTH) {
                EXPECT_EQ(pixel(window_surface, wx, wy), pixel(screen.surface, x, y)) << x << "," << y;
            }
        }
        if (place.x > 0) {
            EXPECT_EQ(pixel(window_surface, place.x - 1, height / 2), 0u) << "black beside the picture";
        }
        if (place.y > 0) {
            EXPECT_EQ(pixel(window_surface, width / 2, place.y - 1), 0u) << "black above the picture";
        }
        if (place.w < WIDTH) {
            EXPECT_NE(pixel(window_surface, width / 2, height / 2), 0u) << "a shrunk picture still shows";
        }
    }
    SDL_SetWindowSize(window, WIDTH, HEIGHT);
    fit_to_window(window, presenter, screen);
    EXPECT_EQ(screen.surface, SDL_GetWindowSurface(window)) << "back at 960 x 640, straight onto the window";
    EXPECT_EQ(presenter.picture, nullptr);
    SDL_DestroyWindow(window);
}
