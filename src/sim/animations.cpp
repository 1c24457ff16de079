// SPDX-License-Identifier: MIT
#include "sim/animations.h"

#include "sim/gifts.h"

namespace orvellin {

namespace {

// Holds the table of animations and finds entries in it by sprite and action. The table is built
// on first use and not changed afterwards, so an index from animation_index stays good for the
// whole run.
std::vector<Animation> make_table()
{
    std::vector<Animation> table = {
        {"knight", "idle", 1},     {"knight", "walk", 2},        {"knight", "jump", 1},
        {"princess", "idle", 5},   {"moon", "idle", 1},          {"wall_brick", "idle", 1},
        {"wall_top", "idle", 1},   {"wall_left_top", "idle", 1}, {"wall_right_top", "idle", 1},
        {"wall_full", "idle", 1},  {"wall_right", "idle", 1},    {"wall_left", "idle", 1},
        {"wall_empty", "idle", 1},
    };
    // A gift lies animated and is set down as a still block.
    for (const GiftKind& gift : GIFTS) {
        // Thirteen fixed entries come before these, so the gift at place g in GIFTS has "idle" at
        // 13 + 2g and "boxed" at 14 + 2g.
        table.push_back({gift.kind, "idle", gift.images});
        table.push_back({gift.kind, "boxed", 1});
    }
    return table;
}

}  // namespace

const std::vector<Animation>& animations()
{
    static const std::vector<Animation> table = make_table();
    return table;
}

int animation_index(std::string_view sprite, std::string_view action)
{
    const std::vector<Animation>& table = animations();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].sprite == sprite && table[i].action == action)
            return static_cast<int>(i);
    return -1;
}

}  // namespace orvellin
