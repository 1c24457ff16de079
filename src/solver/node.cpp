// SPDX-License-Identifier: MIT
// The search's state key: which states count as one.
#include "solver/node.h"

#include "sim/sizes.h"

#include <cmath>

namespace orvellin {

namespace {

// Places within an eighth of a tile are one (a shift, so that negative
// places round down as positive ones do).
constexpr int NEAR_SHIFT = 3;
static_assert((1 << NEAR_SHIFT) == TILE / 8);

uint64_t mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    return h ^ (h >> 33);
}

}  // namespace

uint64_t key_of(const Node& n)
{
    auto near = [](int32_t v) { return static_cast<uint32_t>(v >> NEAR_SHIFT); };
    uint64_t h = mix(0, near(n.rect.x));
    h = mix(h, near(n.rect.y));
    h = mix(h, static_cast<uint64_t>(static_cast<int64_t>(std::lround(n.vy))));
    h = mix(h,
            (n.on_ground ? 1u : 0u) | (static_cast<uint32_t>(n.carrying + 1) << 1) |
                (static_cast<uint32_t>(n.delivered) << 8));
    h = mix(h, n.ground);
    for (const BlockState& b : n.blocks) {
        h = mix(h, (static_cast<uint64_t>(near(b.x)) << 32) | near(b.y));
        h = mix(h, b.vy != 0);
    }
    return h;
}

}  // namespace orvellin
