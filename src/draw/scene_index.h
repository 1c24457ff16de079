// SPDX-License-Identifier: MIT
#pragma once
// Which of the world's objects a frame must draw: walls whose look never
// changes are found by place, so a large level costs what is in view.

#include "draw/screen.h"
#include "sim/camera.h"
#include "sim/grid.h"
#include "sim/objects.h"

#include <cstdint>
#include <vector>

namespace orvellin {

// Follows the world's object list as it grows; a list that shrank or was
// reordered is indexed anew. It belongs to the drawing, not to the world:
// drawing reads the world and never changes it.
class SceneIndex {
public:
    // Draws the objects whose image can reach the view, in list order.
    void draw(const std::vector<GameObject*>& objects, Screen& screen, const Camera& camera);

private:
    void sync(const std::vector<GameObject*>& objects);

    std::vector<const GameObject*> seen_;
    std::vector<uint32_t> moving_;  // list positions of the objects that may change
    bool still_dirty_ = false;
    std::vector<uint32_t> still_;  // list positions of the never-changing walls
    RectGrid still_images_;
    std::vector<uint32_t> in_view_;
};

// Where the image a sprite shows for `rect` lands, in level pixels.
PixelRect image_rect(const GameObject& object);

}  // namespace orvellin
