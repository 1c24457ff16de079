// SPDX-License-Identifier: MIT
#pragma once
// The pictures a script's `shot` lines take of the window.

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace orvellin {

// The surface as the bytes of a PNG file; throws GameError when it cannot be
// encoded.
std::string encode_png(SDL_Surface* surface);
// A picture that would be written through a symbolic link: why, in a few
// words.
struct ShotRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes the surface as a PNG file at `name` (relative, without "..", as the
// script reader checked) under `folder` ("" for the working directory),
// whole or not at all. Throws ShotRefused when the file or a folder on its
// way under `folder` is a symbolic link, so that nothing is written where
// the link points; GameError naming the file and the reason when it cannot
// be written.
void save_shot(SDL_Surface* surface, const std::string& folder, const std::string& name);

}  // namespace orvellin
