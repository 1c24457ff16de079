// SPDX-License-Identifier: MIT
#include "sprite.h"

void Sprite::update()
{
    timer.first += 1;
    if (timer.first >= timer.second) {
        int count = static_cast<int>(frames().size());
        frame = (frame + 1) % count;
        timer.first = 0;
    }
}

void Sprite::change(const std::string& new_action)
{
    if (action == new_action)
        return;
    action = new_action;
    frame = 0;
    frames_ = nullptr;
}

const std::vector<Image>& Sprite::frames() const
{
    // Resolved on first use, so that a sprite may be made before the images
    // are loaded.
    if (!frames_)
        frames_ = &frames_of(name, action);
    return *frames_;
}

const Image& Sprite::image() const
{
    return frames()[frame];
}

void Sprite::draw(Screen& screen, int x, int y) const
{
    draw_image(screen, image(), x, y, flip);
}
