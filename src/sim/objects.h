// SPDX-License-Identifier: MIT
#pragma once
// The things of a level: a rectangle in level pixels and a sprite.

#include "core/rect.h"
#include "sim/sizes.h"
#include "sim/sprite.h"

#include <memory>
#include <string>

namespace orvellin {

struct World;
class Block;

class GameObject {
public:
    GameObject(const std::string& name, int x, int y, int w, int h) : rect(x, y, w, h), sprite(name) {}
    virtual ~GameObject() = default;

    // A copy of the whole thing, whatever its kind: a copy through this
    // class would lose the fields that carry motion. Every kind says it by
    // deriving from Copyable, below.
    virtual std::unique_ptr<GameObject> clone() const = 0;

    // The base only ticks the animation; walls and the princess need no more.
    virtual void update(World& world);
    // True when update() is the base's: only the animation moves on, so a
    // thing of a single image changes nothing by updating.
    virtual bool animation_only() const { return true; }
    // This thing as a placed block, or nullptr: the world's indexes tell
    // blocks from walls without knowing the classes above.
    virtual Block* as_block() { return nullptr; }

    PixelRect rect;
    Sprite sprite;
};

// The one way a kind of thing copies itself. The kinds are final, so that
// none inherits a copy that would leave out its own fields, and this class
// is abstract, so that a kind that does not say how to copy itself does not
// compile.
template <class Self>
class Copyable : public GameObject {
public:
    using GameObject::GameObject;
    std::unique_ptr<GameObject> clone() const override
    {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

// Only the layer that holds it tells this apart from a plain object.
class BackgroundObject final : public Copyable<BackgroundObject> {
public:
    using Copyable::Copyable;
};

// A thing whose update and look never change anything: a wall of one image.
bool never_changes(const GameObject& object);

}  // namespace orvellin
