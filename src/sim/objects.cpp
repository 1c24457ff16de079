// SPDX-License-Identifier: MIT
#include "sim/objects.h"

namespace orvellin {

// Advances an object's sprite and detects objects which that leaves unchanged.
void GameObject::update(World&)
{
    sprite.update();
}

bool never_changes(const GameObject& object)
{
    // A one-image thing may still move in its own update.
    return object.animation_only() && object.sprite.frame_count() == 1;
}

}  // namespace orvellin
