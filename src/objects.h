// SPDX-License-Identifier: MIT
#pragma once
// The drawn things of a level: a rectangle in level pixels and a sprite.

#include "rect.h"
#include "sprite.h"

#include <string>

struct World;
struct Camera;

// The side of one level tile, in pixels.
constexpr int TILE = 64;

class GameObject {
public:
    GameObject(const std::string& name, int x, int y, int w, int h) : rect(x, y, w, h), sprite(name) {}
    virtual ~GameObject() = default;

    // The base only ticks the animation; walls and the princess need no more.
    virtual void update(World& world);
    // The image stands on the rectangle's bottom edge and starts at its left
    // edge, whatever its size, shifted by the camera.
    virtual void draw(Screen& screen, const Camera& camera) const;

    PixelRect rect;
    Sprite sprite;
};

// Only the layer that holds them tells these apart from a plain object.
class BackgroundObject : public GameObject {
public:
    using GameObject::GameObject;
};

class ForegroundObject : public GameObject {
public:
    using GameObject::GameObject;
};
