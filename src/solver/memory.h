// SPDX-License-Identifier: MIT
#pragma once
// The memory the solver holds, counted against a cap: the states the
// searches keep, the knight-alone map and the state each search steps. A
// search that would pass the cap stops and says so, instead of the program
// dying when the machine runs out. Counts are estimates of what the
// containers hold (their slack included), not the allocator's own figures.

#include "sim/world.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orvellin {

// Bytes in a megabyte, the unit of --max-memory.
constexpr size_t MEGABYTE = size_t{1} << 20;
// The native solver's cap unless told otherwise: 8 GB leaves a 24 GB
// machine room for a browser and a build beside it.
constexpr size_t DEFAULT_MAX_MEMORY_MB = 8192;

// Thrown where something the solver must hold would pass the cap.
struct MemoryCapReached {};

class MemoryBudget {
public:
    explicit MemoryBudget(size_t cap_bytes = SIZE_MAX) : cap_(cap_bytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Counts `bytes` as held; false, counting nothing, where that passes the cap.
    bool take(size_t bytes);
    // The same, throwing MemoryCapReached where it would pass.
    void take_or_stop(size_t bytes);
    void give(size_t bytes) { used_ -= bytes; }
    size_t cap() const { return cap_; }
    size_t used() const { return used_; }

private:
    size_t cap_;
    std::atomic<size_t> used_{0};
};

// Bytes counted against a budget, given back when it goes: one holder's
// share, grown as the holder grows.
class MemoryShare {
public:
    explicit MemoryShare(MemoryBudget* budget) : budget_(budget) {}
    MemoryShare(const MemoryShare&) = delete;
    MemoryShare& operator=(const MemoryShare&) = delete;
    ~MemoryShare();

    // Counts `bytes` more; false (counting nothing) where that passes the cap.
    bool grow(size_t bytes);
    void grow_or_stop(size_t bytes);
    size_t held() const { return held_; }

private:
    MemoryBudget* budget_;
    size_t held_ = 0;
};

// What a copy of `world` holds: its objects, their lists and the collision
// index over them.
// What a loaded level holds: its tiles, its gifts and the index of its walls.
size_t level_bytes(const Level& level);
// What a game's state holds beyond its own size.
size_t state_bytes(const State& state);

}  // namespace orvellin
