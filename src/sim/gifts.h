// SPDX-License-Identifier: MIT
#pragma once
// The ten kinds of gift, each one row: everything the game knows of a kind.

#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>

namespace orvellin {

struct GiftKind {
    char letter;         // its tile in the level file
    const char* kind;    // its name, which is also its sprite's
    int delay;           // ticks each image of its animation shows while it lies in the level
    int images;          // images of that animation
    const char* answer;  // what the princess says when it is given to her
    bool impresses;      // whether it earns the impressed ending
};

// In the canonical order, which is also the order of the level letters.
extern const std::array<GiftKind, 10> GIFTS;

// The row of a kind or a level letter; nullptr for none.
const GiftKind* gift_of_kind(std::string_view kind);
const GiftKind* gift_of_letter(char letter);
// The place of a kind in GIFTS, or -1.
int gift_index(std::string_view kind);

// Sets of gift kinds as bits, bit k for GIFTS[k]: a game's state and the
// search compare and hash these where names would cost.
using Kinds = uint16_t;
constexpr size_t KIND_COUNT = GIFTS.size();
static_assert(KIND_COUNT <= std::numeric_limits<Kinds>::digits, "a gift kind is a bit of Kinds");
constexpr Kinds ALL_KINDS = (1u << KIND_COUNT) - 1;
constexpr Kinds kind_bit(int kind)
{
    return static_cast<Kinds>(1u << kind);
}
Kinds kinds_of(const std::set<std::string>& kinds);
// The names, in the order of their letters (a set sorts them by name).
std::set<std::string> kind_names(Kinds bits);

}  // namespace orvellin
