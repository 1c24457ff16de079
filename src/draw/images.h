// SPDX-License-Identifier: MIT
#pragma once
// The sprite images of the game and the ways they are copied onto the screen.

#include "draw/screen.h"
#include "sim/sprite.h"

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

namespace orvellin {

// One decoded sprite image, kept with its mirror image so that drawing a
// knight facing left costs no more than drawing one facing right.
struct Image {
    SDL_Surface* surface = nullptr;
    SDL_Surface* mirrored = nullptr;
    int width() const { return surface->w; }
    int height() const { return surface->h; }
};

using ActionTable = std::map<std::string, std::vector<Image>>;
using Registry = std::map<std::string, ActionTable>;

// Sprite name -> action -> frames in animation order. Empty until
// init_graphics() has loaded every image; read-only afterwards.
extern Registry graphics;

// Reads "sprites/<name>" as PNG, converted for drawing onto `window`.
Image load(const std::string& name, SDL_Window* window);
// Loads every image, after checking that the art has as many images for each
// animation as the simulation counts (std::logic_error if not).
void init_graphics(SDL_Window* window);
void free_graphics();

// The frames of (name, action); both are known to be in the registry.
const std::vector<Image>& frames_of(const std::string& name, const std::string& action);
// The image a sprite of the simulation shows now.
const Image& image_of(const Sprite& sprite);
// How many images the art lists for (name, action), or -1 for none.
int registry_images(const std::string& name, const std::string& action);

void draw_image(Screen& screen, const Image& image, int x, int y, bool flip);
// `image` at half its size, from every second pixel of every second row, so
// that a 4 x 4 logical pixel stays a whole 2 x 2 block; `dim` draws it
// translucent. The small copies are made on first use and kept with the images.
void draw_image_half(Screen& screen, const Image& image, int x, int y, bool dim);
void clear_screen(Screen& screen);
// clear_screen() with `backdrop` (opaque, at least the surface's size) instead
// of black, moved `offset` pixels left and repeated to its right. It is copied
// from a copy in the surface's own format: a plain copy of the whole window
// costs a fraction of a blended one.
void clear_screen_to(Screen& screen, const Image& backdrop, int offset);

}  // namespace orvellin
