// SPDX-License-Identifier: MIT
#pragma once
// Everything that exists in the level, and the lists that say in which order
// things are updated, drawn and collided with.

#include "sim/collision.h"
#include "sim/input.h"
#include "sim/objects.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orvellin {

class Block;
class Player;
class Princess;

// A gift lying in the level to be picked up: never moves, never collides.
// Its kind is its sprite's name.
struct LyingGift {
    PixelRect rect;
    Sprite sprite;
};

// The objects of the world's list whose update can change anything, in list
// order: walls whose look never changes are left out, which in a large level
// is nearly all of them. It follows the list as it grows; a list that shrank
// or was reordered is indexed anew.
class UpdateIndex {
public:
    const std::vector<GameObject*>& updated(const std::vector<GameObject*>& objects);

private:
    std::vector<GameObject*> seen_;
    std::vector<GameObject*> updated_;
};

struct World {
    // The lists hold references; `things` owns every object they reference
    // for the rest of the run. A wall sits in objects and colliders, a placed
    // block in blocks, objects and colliders.
    std::vector<BackgroundObject*> background;
    std::vector<GameObject*> objects;
    std::vector<Block*> blocks;
    // Walls in level order ahead of placed blocks in placing order: the first
    // overlapping entry decides every collision.
    std::vector<GameObject*> colliders;
    std::vector<LyingGift> lying_gifts;
    Player* player = nullptr;
    Princess* princess = nullptr;
    std::set<std::string> delivered_gifts;
    std::string princess_message;

    std::vector<std::unique_ptr<GameObject>> things;

    // Derived from the lists above as they grow; they change no answer, only
    // what finding it costs.
    CollisionIndex collision;
    UpdateIndex update_index;

    // A block of the gift `kind` with its top left at x, y, in every list a
    // block belongs to, after all that is there: the last to collide.
    Block* place_block(const std::string& kind, int x, int y);

    template <class T, class... Args>
    T* make(Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        things.push_back(std::move(owned));
        return raw;
    }
};

}  // namespace orvellin
