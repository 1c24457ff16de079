// SPDX-License-Identifier: MIT
#pragma once
// A whole world copied, for a search that tries many futures of one state.

#include "sim/world.h"

#include <memory>

namespace orvellin {

// A world that owns copies of every object of `world` and whose lists hold
// them in the same order: stepped alike, the two stay alike frame for frame.
// The indexes start empty and are rebuilt from the lists on first use; the
// held-keys source is shared, not copied.
std::unique_ptr<World> copy_world(const World& world);

}  // namespace orvellin
