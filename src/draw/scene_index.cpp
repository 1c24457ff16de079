// SPDX-License-Identifier: MIT
#include "draw/scene_index.h"

#include "draw/images.h"
#include "draw/scene.h"

#include <algorithm>

namespace orvellin {

PixelRect image_rect(const GameObject& object)
{
    const Image& image = image_of(object.sprite);
    return {object.rect.left(), object.rect.bottom() - image.height(), image.width(), image.height()};
}

void SceneIndex::sync(const std::vector<GameObject*>& objects)
{
    size_t known = seen_.size();
    if (known > objects.size() || (known > 0 && seen_[known - 1] != objects[known - 1])) {
        *this = SceneIndex{};
        known = 0;
    }
    for (size_t i = known; i < objects.size(); ++i) {
        const GameObject* object = objects[i];
        seen_.push_back(object);
        // A wall of one image shows the same whatever its ticks, and its
        // image stays where it is.
        if (never_changes(*object)) {
            still_.push_back(static_cast<uint32_t>(i));
            still_dirty_ = true;
        } else {
            moving_.push_back(static_cast<uint32_t>(i));
        }
    }
    if (still_dirty_) {
        std::vector<std::pair<PixelRect, uint32_t>> images;
        images.reserve(still_.size());
        for (uint32_t i : still_)
            images.emplace_back(image_rect(*seen_[i]), i);
        still_images_.build(images);
        still_dirty_ = false;
    }
}

void SceneIndex::draw(const std::vector<GameObject*>& objects, Screen& screen, const Camera& camera)
{
    sync(objects);
    const PixelRect view = camera.view();
    in_view_.clear();
    still_images_.visit(view, [this](uint32_t i) { in_view_.push_back(i); });
    std::sort(in_view_.begin(), in_view_.end());
    in_view_.erase(std::unique(in_view_.begin(), in_view_.end()), in_view_.end());
    // Both lists are in list order; drawing their merge keeps back-to-front
    // exactly as drawing the whole list would.
    size_t a = 0, b = 0;
    while (a < in_view_.size() || b < moving_.size()) {
        uint32_t i =
            (b == moving_.size() || (a < in_view_.size() && in_view_[a] < moving_[b])) ? in_view_[a++] : moving_[b++];
        const GameObject& object = *seen_[i];
        if (image_rect(object).overlaps(view))
            draw_object(screen, object, camera);
    }
}

}  // namespace orvellin
