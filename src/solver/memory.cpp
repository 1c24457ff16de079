// SPDX-License-Identifier: MIT
// The solver's memory count.
#include "solver/memory.h"

#include "sim/entities.h"

namespace orvellin {

namespace {

// A wall as a loaded world holds it, measured: the object (its sprite's name
// and frames), its owning pointer, its places in the object and collider
// lists and in the collision index. 20 million walls load into about 3 GB.
constexpr size_t OBJECT_BYTES = 160;

}  // namespace

bool MemoryBudget::take(size_t bytes)
{
    size_t now = used_.load();
    do {
        if (bytes > cap_ || now > cap_ - bytes)
            return false;
    } while (!used_.compare_exchange_weak(now, now + bytes));
    return true;
}

void MemoryBudget::take_or_stop(size_t bytes)
{
    if (!take(bytes))
        throw MemoryCapReached{};
}

MemoryShare::~MemoryShare()
{
    if (budget_)
        budget_->give(held_);
}

bool MemoryShare::grow(size_t bytes)
{
    if (budget_ && !budget_->take(bytes))
        return false;
    held_ += bytes;
    return true;
}

void MemoryShare::grow_or_stop(size_t bytes)
{
    if (!grow(bytes))
        throw MemoryCapReached{};
}

size_t world_bytes(const World& world)
{
    const size_t objects = world.things.size() + world.lying_gifts.size() + world.background.size();
    return sizeof(World) + objects * OBJECT_BYTES;
}

}  // namespace orvellin
