// SPDX-License-Identifier: MIT
#include "sim/world_copy.h"

#include "sim/entities.h"

#include <stdexcept>
#include <unordered_map>

namespace orvellin {


// Copies a world in two passes. The first clones each owned object and pairs the original's
// address with its clone; the second rebuilds the lists and single pointers by looking those
// addresses up. All clones must exist before the second pass begins, since a list may name any of
// them.
std::unique_ptr<World> copy_world(const World& world)
{
    auto copy = std::make_unique<World>();
    std::unordered_map<const GameObject*, GameObject*> twin;
    twin.reserve(world.things.size());
    copy->things.reserve(world.things.size());
    for (const auto& thing : world.things) {
        copy->things.push_back(thing->clone());
        twin.emplace(thing.get(), copy->things.back().get());
    }
    // Every list entry is owned by `things`; one that is not would be left
    // pointing into the original, so it is refused.
    auto map = [&twin]<class T>(T* object) -> T* {
        // Null stays null, so a world without a player or princess copies as one without.
        if (!object)
            return nullptr;
        auto it = twin.find(object);
        if (it == twin.end())
            throw std::logic_error("copy_world: a listed object is not owned by the world");
        // The map holds base pointers, so this cast relies on clone() returning an object of the
        // original's own type.
        return static_cast<T*>(it->second);
    };
    auto map_list = [&map]<class T>(const std::vector<T*>& from, std::vector<T*>& to) {
        to.reserve(from.size());
        for (T* object : from)
            to.push_back(map(object));
    };
    map_list(world.background, copy->background);
    map_list(world.objects, copy->objects);
    map_list(world.blocks, copy->blocks);
    map_list(world.colliders, copy->colliders);
    copy->lying_gifts = world.lying_gifts;
    copy->player = map(world.player);
    copy->princess = map(world.princess);
    copy->delivered_gifts = world.delivered_gifts;
    copy->princess_message = world.princess_message;
    return copy;
}

}  // namespace orvellin
