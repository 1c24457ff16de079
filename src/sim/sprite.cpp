// SPDX-License-Identifier: MIT
#include "sim/sprite.h"

#include "sim/animations.h"

#include <stdexcept>

namespace orvellin {

void Sprite::advance()
{
    frame = (frame + 1) % frame_count();
    timer.first = 0;
}

void Sprite::change(const std::string& new_action)
{
    if (action == new_action)
        return;
    action = new_action;
    frame = 0;
    animation_ = -1;
}

int Sprite::animation() const
{
    // Resolved on first use, so that a sprite made for a name the table
    // lacks fails only when it is animated or drawn.
    if (animation_ < 0) {
        animation_ = animation_index(name, action);
        if (animation_ < 0)
            throw std::logic_error("no animation " + name + "/" + action);
    }
    return animation_;
}

int Sprite::frame_count() const
{
    return animations()[static_cast<size_t>(animation())].images;
}

}  // namespace orvellin
