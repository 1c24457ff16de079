// SPDX-License-Identifier: MIT
#pragma once
// The measures everything in a level is laid out in, in pixels.

namespace orvellin {

// The side of one level tile.
constexpr int TILE = 64;

// The window, and so the view the camera shows of the level.
constexpr int WIDTH = 960;
constexpr int HEIGHT = 640;

}  // namespace orvellin
