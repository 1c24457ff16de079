// SPDX-License-Identifier: MIT
#include "draw/scene_index.h"

#include "draw/images.h"
#include "draw/scene.h"

#include <algorithm>

namespace orvellin {

// Must place the image just as draw_thing does, or walls would be culled by a place they are not
// drawn at. A rectangle with its bottom at 100 and an image 30 high gives a top of 70.
PixelRect image_rect(const PixelRect& rect, const Sprite& sprite)
{
    const Image& image = image_of(sprite);
    return {rect.left(), rect.bottom() - image.height(), image.width(), image.height()};
}

void SceneIndex::sync(const Level& level)
{
    // The address and the wall count stand for the whole level, which holds because walls never
    // move.
    if (level_ == &level && walls_ == level.walls.size())
        return;
    level_ = &level;
    walls_ = level.walls.size();
    std::vector<std::pair<PixelRect, uint32_t>> images;
    images.reserve(level.walls.size());
    for (size_t i = 0; i < level.walls.size(); ++i)
        images.emplace_back(image_rect(level.walls[i].rect, level.walls[i].sprite), static_cast<uint32_t>(i));
    images_.build(images);
}

void SceneIndex::draw(const Level& level, const State& state, Screen& screen)
{
    sync(level);
    const Camera& camera = state.camera;
    const PixelRect view = camera.view();
    in_view_.clear();
    images_.visit(view, [this](uint32_t i) { in_view_.push_back(i); });
    // Sorting brings back level order, and unique drops only neighbouring repeats, so it needs the
    // sort first.
    std::sort(in_view_.begin(), in_view_.end());
    in_view_.erase(std::unique(in_view_.begin(), in_view_.end()), in_view_.end());
    for (uint32_t i : in_view_) {
        const Tile& wall = level.walls[i];
        // This exact test decides what is drawn, however loosely the grid picked.
        if (image_rect(wall.rect, wall.sprite).overlaps(view))
            draw_thing(screen, wall.rect, wall.sprite, camera);
    }
    // Blocks come after every wall, as they collide.
    for (const Block& block : state.blocks)
        if (image_rect(block.rect, block.sprite).overlaps(view))
            draw_thing(screen, block.rect, block.sprite, camera);
}

}  // namespace orvellin
