// SPDX-License-Identifier: MIT
// The endings' wishes in gift kinds, from the gift table's rows.
#include "solver/wanted.h"

#include <bit>

namespace orvellin {

namespace {

Kinds kind_bit(const char* kind)
{
    // Qualified, because inside this unnamed namespace the overload taking a name hides the outer
    // one taking an index.
    return orvellin::kind_bit(kind_index(kind));
}

Kinds impressive_bits()
{
    Kinds bits = 0;
    for (const GiftKind& gift : GIFTS)
        if (gift.impresses)
            bits |= kind_bit(gift.kind);
    return bits;
}

}  // namespace

int kind_index(const std::string& kind)
{
    return gift_index(kind);
}

Wanted wanted(Ending ending)
{
    switch (ending) {
    case Ending::all: return {ALL_KINDS, ALL_KINDS, 0};
    case Ending::star: return {ALL_KINDS, kind_bit("star"), 0};
    case Ending::impressed: return {static_cast<Kinds>(ALL_KINDS & ~kind_bit("star")), 0, impressive_bits()};
    case Ending::tasteful: return {static_cast<Kinds>(ALL_KINDS & ~kind_bit("star") & ~impressive_bits()), 0, 0};
    }
    return {};
}

int missing(const Wanted& w, Kinds delivered)
{
    int count = std::popcount(static_cast<unsigned>(w.every & ~delivered));
    // A single set-down satisfies one_of, so while unmet it adds 1 however many bits it has.
    if (w.one_of && !(w.one_of & delivered))
        ++count;
    return count;
}

bool useful(const Wanted& w, Kinds delivered, int kind, int slots)
{
    // kind must be a place in GIFTS: the -1 that kind_index gives for an unknown name is no valid
    // shift count.
    const Kinds bit = static_cast<Kinds>(1u << kind);
    if (!(w.allowed & bit) || slots <= 0)
        return false;
    if (w.every == ALL_KINDS && (delivered & bit))
        return false;  // a second of a kind is a set-down the ending cannot spare
    // With a slot to spare, an allowed kind may fill it; otherwise each slot must meet a need. For
    // the star ending with nothing delivered, missing is 1: two slots admit another kind, one slot
    // only the star.
    if (slots > missing(w, delivered))
        return true;
    return ((w.every & ~delivered) & bit) || (w.one_of && !(w.one_of & delivered) && (w.one_of & bit));
}

}  // namespace orvellin
