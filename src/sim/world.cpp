// SPDX-License-Identifier: MIT
#include "sim/world.h"

#include "sim/entities.h"

namespace orvellin {

const std::vector<GameObject*>& UpdateIndex::updated(const std::vector<GameObject*>& objects)
{
    size_t known = seen_.size();
    if (known > objects.size() || (known > 0 && seen_[known - 1] != objects[known - 1])) {
        *this = UpdateIndex{};
        known = 0;
    }
    for (size_t i = known; i < objects.size(); ++i) {
        seen_.push_back(objects[i]);
        // A wall of one image shows the same whatever its ticks.
        if (!never_changes(*objects[i]))
            updated_.push_back(objects[i]);
    }
    return updated_;
}

Block* World::place_block(const std::string& kind, int x, int y)
{
    Block* block = make<Block>(kind, x, y);
    blocks.push_back(block);
    objects.push_back(block);
    colliders.push_back(block);
    return block;
}

}  // namespace orvellin
