// SPDX-License-Identifier: MIT
#include "support.h"

namespace orvellin {

namespace {

constexpr size_t KEPT_BLOCKS = 64;

}  // namespace

// level is declared before state in Sim, so it is already loaded when start_state reads it.
Sim::Sim(const std::string& text) : level(load_level_text(text, "level")), state(start_state(level))
{
    // Reserved before a test places anything, so references from place() stay valid while the
    // count is within KEPT_BLOCKS.
    state.blocks.reserve(KEPT_BLOCKS);
}

void Sim::step(int frames)
{
    for (int i = 0; i < frames; ++i)
        update_world(level, state, keys);
}

Block& Sim::place(const std::string& kind, int x, int y)
{
    EXPECT_LT(state.blocks.size(), KEPT_BLOCKS) << "a block past the kept room moves the others";
    return place_block(state, gift_index(kind), x, y);
}

std::vector<std::string> Sim::lying() const
{
    std::vector<std::string> kinds;
    // state.lying runs parallel to level.gifts: one index means the same gift in both.
    for (size_t i = 0; i < level.gifts.size(); ++i)
        if (state.lying[i])
            kinds.push_back(GIFTS[static_cast<size_t>(level.gifts[i].kind)].kind);
    return kinds;
}

} // namespace orvellin
