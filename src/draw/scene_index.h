// SPDX-License-Identifier: MIT
#pragma once
// Which of the level's walls a frame must draw: they never move or change
// their look, so they are found by place, and a large level costs what is
// in view.

#include "draw/screen.h"
#include "sim/grid.h"
#include "sim/world.h"

#include <cstdint>
#include <vector>

namespace orvellin {

// It belongs to the drawing, not to the level: drawing reads the game and
// never changes it. It indexes the level it was last given anew when given
// another.
class SceneIndex {
public:
    // Draws the walls whose image can reach the view, in level order, then
    // the placed blocks in view, in placing order.
    void draw(const Level& level, const State& state, Screen& screen);

private:
    void sync(const Level& level);

    const Level* level_ = nullptr;
    size_t walls_ = 0;
    RectGrid images_;
    std::vector<uint32_t> in_view_;
};

// Where the image a sprite shows for `rect` lands, in level pixels.
PixelRect image_rect(const PixelRect& rect, const Sprite& sprite);

}  // namespace orvellin
