// SPDX-License-Identifier: MIT
#pragma once
// The view into the level: which part of it the window shows.

#include "core/rect.h"
#include "sim/sizes.h"

namespace orvellin {

struct Camera {
    Camera(int level_width, int level_height) : width(level_width), height(level_height) {}

    // Centres the target in the view, but never shows beyond the level's
    // right or bottom edge, and never beyond its left or top edge, which wins
    // when the level is smaller than the window.
    void update(const PixelRect& target);
    PixelRect view() const { return {x, y, WIDTH, HEIGHT}; }

    int x = 0;
    int y = 0;
    int width;
    int height;

    bool operator==(const Camera&) const = default;
};

}  // namespace orvellin
