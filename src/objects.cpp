// SPDX-License-Identifier: MIT
#include "objects.h"

#include "world.h"

// Ticks an object's sprite and draws it relative to the camera.
void GameObject::update(World&)
{
    sprite.update();
}

void GameObject::draw(Screen& screen, const Camera& camera) const
{
    const Image& image = sprite.image();
    // With bottom 640, image height 96 and camera.y 100, the y passed is 444.
    sprite.draw(screen, rect.left() - camera.x, rect.bottom() - image.height() - camera.y);
}
