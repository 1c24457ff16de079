// SPDX-License-Identifier: MIT
#include "app/present.h"

#include "core/error.h"
#include "sim/sizes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace orvellin {

namespace {

// A whole factor that fills less of the room than this leaves too much of
// the screen black: the picture is enlarged one step more and shrunk.
constexpr long FILLS_ENOUGH_PERCENT = 85;

}  // namespace

Placement placement_in(int width, int height)
{
    // The room: as large as fits, in the picture's shape.
    const int room_w = std::min(width, static_cast<int>(static_cast<long>(height) * WIDTH / HEIGHT));
    const int room_h = std::min(height, static_cast<int>(static_cast<long>(width) * HEIGHT / WIDTH));
    const int whole = std::min(width / WIDTH, height / HEIGHT);
    Placement p;
    const long filled = static_cast<long>(WIDTH * whole) * (HEIGHT * whole);
    if (whole > 0 && filled * 100 >= static_cast<long>(room_w) * room_h * FILLS_ENOUGH_PERCENT) {
        p.whole = whole;
        p.place = SDL_Rect{(width - WIDTH * whole) / 2, (height - HEIGHT * whole) / 2, WIDTH * whole, HEIGHT * whole};
        return p;
    }
    p.whole = whole + 1;
    p.smooth = true;
    p.place = SDL_Rect{(width - room_w) / 2, (height - room_h) / 2, room_w, room_h};
    return p;
}

SDL_Rect picture_place(int width, int height)
{
    return placement_in(width, height).place;
}

Taps taps_for(int picture_size, int place_size, int whole)
{
    // Each window pixel's centre, in the enlarged picture, falls between two
    // of its pixels; both are some picture pixel, the same one but at its
    // edges, so only a pixel's edges blend.
    Taps taps;
    const long big = static_cast<long>(picture_size) * whole;
    taps.first.resize(place_size);
    taps.second.resize(place_size);
    taps.weight.resize(place_size);
    for (int i = 0; i < place_size; ++i) {
        // In 1/256 of an enlarged pixel: (i + 1/2) * big / place - 1/2.
        long at = ((2L * i + 1) * big * 256 / place_size - 256) / 2;
        at = std::clamp(at, 0L, (big - 1) * 256);
        const long left = at / 256;
        const long right = std::min(left + 1, big - 1);
        taps.first[i] = static_cast<int>(left / whole);
        taps.second[i] = static_cast<int>(right / whole);
        taps.weight[i] = taps.first[i] == taps.second[i] ? 0 : static_cast<std::uint16_t>(at % 256);
    }
    return taps;
}

namespace {

// Two pixels of any 32-bit format mixed channel by channel, `w` of 256 of
// the second: two channels at a time, each with room for its product.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w)
{
    if (w == 0)
        return a;
    const std::uint32_t v = 256 - w;
    const std::uint32_t low = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t high = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return low | high;
}

const std::uint32_t* row_of(const SDL_Surface* surface, int y)
{
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                  static_cast<long>(y) * surface->pitch);
}

std::uint32_t* row_of(SDL_Surface* surface, int y)
{
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                            static_cast<long>(y) * surface->pitch);
}

// One picture row enlarged and shrunk across, into `out`: most window
// pixels are a picture pixel as it is, and only the ones on its edges mix.
void draw_across(const std::uint32_t* row, const Taps& across, std::uint32_t* out, int width)
{
    const int* first = across.first.data();
    const int* second = across.second.data();
    const std::uint16_t* weight = across.weight.data();
    for (int x = 0; x < width; ++x) {
        const std::uint32_t a = row[first[x]];
        out[x] = weight[x] == 0 ? a : mix(a, row[second[x]], weight[x]);
    }
}

// Two rows mixed, `w` of 256 of the second, eight bytes at a time: each
// byte's product has a 16-bit lane of its own.
void mix_rows(const std::uint32_t* upper, const std::uint32_t* lower, unsigned w, std::uint32_t* out, int width)
{
    constexpr std::uint64_t LANES = 0x00FF00FF00FF00FFull;
    const std::uint64_t v = 256 - w;
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        std::uint64_t a, b;
        std::memcpy(&a, upper + x, 8);
        std::memcpy(&b, lower + x, 8);
        const std::uint64_t low = (((a & LANES) * v + (b & LANES) * w) >> 8) & LANES;
        const std::uint64_t high = (((a >> 8) & LANES) * v + ((b >> 8) & LANES) * w) & ~LANES;
        const std::uint64_t mixed = low | high;
        std::memcpy(out + x, &mixed, 8);
    }
    for (; x < width; ++x)
        out[x] = mix(upper[x], lower[x], w);
}

// The picture enlarged and shrunk onto `place`. Each picture row is made
// across once, as the window rows that need it come down the place; a
// window row between two picture rows mixes the two made rows.
void draw_smooth(const SDL_Surface* picture, SDL_Surface* window, const SDL_Rect& place, const Taps& across,
                 const Taps& down, std::vector<std::uint32_t>& made)
{
    const size_t width = static_cast<size_t>(place.w);
    made.resize(2 * width);
    int made_row[2] = {-1, -1};
    // The made row of picture row `r`, making it in the slot not holding `keep`.
    auto row = [&](int r, int keep) -> const std::uint32_t* {
        for (int slot = 0; slot < 2; ++slot)
            if (made_row[slot] == r)
                return made.data() + slot * width;
        const int slot = made_row[0] == keep ? 1 : 0;
        made_row[slot] = r;
        draw_across(row_of(picture, r), across, made.data() + slot * width, place.w);
        return made.data() + slot * width;
    };
    for (int y = 0; y < place.h; ++y) {
        std::uint32_t* out = row_of(window, place.y + y) + place.x;
        const int first = down.first[y];
        const std::uint32_t* upper = row(first, -1);
        if (down.weight[y] == 0) {
            std::copy(upper, upper + width, out);
            continue;
        }
        const std::uint32_t* lower = row(down.second[y], first);
        mix_rows(upper, lower, down.weight[y], out, place.w);
    }
}

}  // namespace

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
    presenter.placement = placement_in(surface->w, surface->h);
    if (presenter.placement.smooth) {
        presenter.across = taps_for(WIDTH, presenter.placement.place.w, presenter.placement.whole);
        presenter.down = taps_for(HEIGHT, presenter.placement.place.h, presenter.placement.whole);
    }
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
    const Placement& placement = presenter.placement;
    SDL_Rect place = placement.place;
    if (presenter.whole_window)
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (placement.smooth && surface->format->BytesPerPixel == 4 && screen.surface->format->BytesPerPixel == 4) {
        SDL_LockSurface(surface);
        SDL_LockSurface(screen.surface);
        draw_smooth(screen.surface, surface, place, presenter.across, presenter.down, presenter.made);
        SDL_UnlockSurface(screen.surface);
        SDL_UnlockSurface(surface);
    } else if (place.w == WIDTH && place.h == HEIGHT) {
        SDL_BlitSurface(screen.surface, nullptr, surface, &place);
    } else {
        // The same format on both sides and no blending: SDL stretches by
        // nearest pixel, which at a whole factor repeats each pixel exactly.
        SDL_BlitScaled(screen.surface, nullptr, surface, &place);
    }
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
