// SPDX-License-Identifier: MIT
#include "sim/gifts.h"

namespace orvellin {

// Holds the table of gift kinds and turns names, letters and bit sets into its rows and back. A
// row's position is its number everywhere: gift_index returns it and kind_bit makes it a bit, so
// moving a row changes what existing Kinds values mean.
const std::array<GiftKind, 10> GIFTS = {{
    {'a', "flower", 30, 2, "A flower? That's nice.", false},
    {'b', "bunny", 25, 2, "Bunny! It's adorable!", false},
    {'c', "crown", 20, 4, "That was already my crown.", false},
    {'d', "cat", 25, 2, "A cat! It's cute!", false},
    {'e', "horse", 26, 3, "A horse? Why horse?", true},
    {'f', "tree", 40, 2, "You brought me... a tree?", false},
    {'g', "house", 15, 2, "How did you manage to take a house?", true},
    {'h', "tower", 30, 1, "Tower?! This is getting ridiculous...", true},
    {'i', "dragon", 28, 3, "A DRAGON!!! JUST HOW?!", true},
    {'j', "star", 12, 7, "A star? That shouldn't be possible!", false},
}};

int gift_index(std::string_view kind)
{
    // The names measured once: a search asks this for every gift of every
    // state it keeps, and measuring a C string each time was most of it.
    static const std::array<std::string_view, GIFTS.size()> names = [] {
        // Built once, on the first call. The views point at the table's string literals, which
        // last as long as the program.
        std::array<std::string_view, GIFTS.size()> measured;
        for (size_t i = 0; i < GIFTS.size(); ++i)
            measured[i] = GIFTS[i].kind;
        return measured;
    }();
    for (size_t i = 0; i < names.size(); ++i)
        if (kind == names[i])
            return static_cast<int>(i);
    return -1;
}

const GiftKind* gift_of_kind(std::string_view kind)
{
    int i = gift_index(kind);
    return i < 0 ? nullptr : &GIFTS[static_cast<size_t>(i)];
}

const GiftKind* gift_of_letter(char letter)
{
    for (const GiftKind& gift : GIFTS)
        if (gift.letter == letter)
            return &gift;
    return nullptr;
}

Kinds kinds_of(const std::set<std::string>& kinds)
{
    Kinds bits = 0;
    // Unknown names are skipped before kind_bit, which cannot take -1. Flower (row 0) and star
    // (row 9) give 1 + 512 = 513, and kind_names turns 513 back into those two names.
    for (const std::string& kind : kinds)
        if (int k = gift_index(kind); k >= 0)
            bits |= kind_bit(k);
    return bits;
}

std::set<std::string> kind_names(Kinds bits)
{
    std::set<std::string> names;
    for (size_t k = 0; k < KIND_COUNT; ++k)
        if (bits & kind_bit(static_cast<int>(k)))
            names.insert(GIFTS[k].kind);
    return names;
}

}  // namespace orvellin
