// SPDX-License-Identifier: MIT
#include "sim/sprite.h"

#include "sim/animations.h"

#include <stdexcept>
#include <string>

namespace orvellin {

namespace {

// Steps a sprite through one animation, held as an index into the animation table, from which its
// name, action and image count are read back. A name or action the table lacks throws before the
// index is stored, so a failed change leaves the sprite as it was.
int16_t animation_of(std::string_view name, std::string_view action)
{
    const int i = animation_index(name, action);
    if (i < 0)
        throw std::logic_error("no animation " + std::string(name) + "/" + std::string(action));
    return static_cast<int16_t>(i);
}

}  // namespace

Sprite::Sprite(std::string_view name) : animation_(animation_of(name, "idle")) {}

void Sprite::advance()
{
    // Wraps round to the first image: with 4 images, frame 3 is followed by 0.
    frame = (frame + 1) % frame_count();
    timer.first = 0;
}

void Sprite::change(std::string_view new_action)
{
    // Asking again for the action already shown must not restart it, or a caller asking every tick
    // would hold it on its first image.
    if (action() == new_action)
        return;
    animation_ = animation_of(name(), new_action);
    frame = 0;
}

int Sprite::frame_count() const
{
    return animations()[static_cast<size_t>(animation_)].images;
}

std::string_view Sprite::name() const
{
    return animations()[static_cast<size_t>(animation_)].sprite;
}

std::string_view Sprite::action() const
{
    return animations()[static_cast<size_t>(animation_)].action;
}

}  // namespace orvellin
