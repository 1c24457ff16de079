// SPDX-License-Identifier: MIT
// The solver's memory count.
#include "solver/memory.h"

#include "sim/world.h"

namespace orvellin {

bool MemoryBudget::take(size_t bytes)
{
    size_t now = used_.load();
    do {
        // Compared by subtraction so that the sum cannot overflow: with a cap of 100 and 90 used,
        // 20 more fails as 90 > 80. A failed exchange reloads `now`, and the test runs again.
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
    // The budget is asked first, so held_ grows only by what the destructor gives back. Without a
    // budget nothing is refused.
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

size_t level_bytes(const Level& level)
{
    return sizeof(Level) + level.walls.capacity() * sizeof(Tile) + level.background.capacity() * sizeof(Tile) +
        level.gifts.capacity() * sizeof(LyingGift) +
        (level.wall_grid.starts.capacity() + level.wall_grid.ids.capacity()) * sizeof(uint32_t);
}

size_t state_bytes(const State& state)
{
    // Lying flags count as a bit each.
    return sizeof(State) + state.blocks.capacity() * sizeof(Block) + state.lying.capacity() / 8;
}

}  // namespace orvellin
