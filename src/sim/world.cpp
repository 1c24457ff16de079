// SPDX-License-Identifier: MIT
#include "sim/world.h"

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

}  // namespace orvellin
