// SPDX-License-Identifier: MIT
#include "app/present.h"

#include "core/error.h"
#include "sim/sizes.h"

#include <algorithm>
#include <string>

namespace orvellin {

SDL_Rect picture_place(int width, int height)
{
    const int factor = std::min(width / WIDTH, height / HEIGHT);
    int w = WIDTH * factor;
    int h = HEIGHT * factor;
    if (factor == 0) {
        // Smaller than the picture: as large as fits, in the picture's shape.
        w = std::min(width, height * WIDTH / HEIGHT);
        h = std::min(height, width * HEIGHT / WIDTH);
    }
    return SDL_Rect{(width - w) / 2, (height - h) / 2, w, h};
}

void fit_to_window(SDL_Window* window, Presenter& presenter, Screen& screen, bool changed)
{
    // SDL hands out the same surface until the window's size changes.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        throw GameError(std::string("cannot draw on the window: ") + SDL_GetError());
    if (surface == presenter.window_surface && surface->w == presenter.width && surface->h == presenter.height &&
        !changed)
        return;
    presenter.window_surface = surface;
    presenter.width = surface->w;
    presenter.height = surface->h;
    presenter.whole_window = true;
    // What a kept page showed may be gone with the old surface.
    screen.page.clear();
    if (surface->w == WIDTH && surface->h == HEIGHT) {
        presenter.picture.reset();
        screen.surface = surface;
        return;
    }
    if (!presenter.picture || presenter.picture->format->format != surface->format->format) {
        presenter.picture.reset(SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, surface->format->format));
        if (!presenter.picture)
            throw GameError(std::string("cannot make the game's picture: ") + SDL_GetError());
        SDL_SetSurfaceBlendMode(presenter.picture.get(), SDL_BLENDMODE_NONE);
    }
    screen.surface = presenter.picture.get();
}

void present(SDL_Window* window, Presenter& presenter, const Screen& screen)
{
    SDL_Surface* surface = presenter.window_surface;
    if (!surface || screen.surface == surface) {
        SDL_UpdateWindowSurface(window);
        return;
    }
    SDL_Rect place = picture_place(surface->w, surface->h);
    if (presenter.whole_window)
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // The same format on both sides and no blending: SDL copies or stretches
    // by nearest pixel, which at a whole factor repeats each pixel exactly.
    if (place.w == WIDTH && place.h == HEIGHT)
        SDL_BlitSurface(screen.surface, nullptr, surface, &place);
    else
        SDL_BlitScaled(screen.surface, nullptr, surface, &place);
    if (presenter.whole_window)
        SDL_UpdateWindowSurface(window);
    else
        SDL_UpdateWindowSurfaceRects(window, &place, 1);
    presenter.whole_window = false;
}

void toggle_full_screen(SDL_Window* window)
{
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace orvellin
