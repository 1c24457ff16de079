// SPDX-License-Identifier: MIT
#pragma once
// The pictures a script's `shot` lines take of the window.

#include <SDL.h>

#include <string>

namespace orvellin {

// The surface as the bytes of a PNG file; throws GameError when it cannot be
// encoded.
std::string encode_png(SDL_Surface* surface);
// Writes the surface as a PNG file, whole or not at all; throws GameError
// naming the file and the reason.
void save_shot(SDL_Surface* surface, const std::string& path);

} // namespace orvellin
