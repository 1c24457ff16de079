// SPDX-License-Identifier: MIT
#include "sim/endings.h"

#include "sim/gifts.h"

namespace orvellin {

// Picks the one ending a set of delivered gifts earns and supplies the texts for it. The first
// test that holds wins, so their order is the ranking: the full set also contains the star and
// must be tested before it, and a star given along with a dragon earns the star ending.
Ending ending_of(Kinds delivered)
{
    if ((delivered & ALL_KINDS) == ALL_KINDS)
        return Ending::all;
    // The name must be a row of GIFTS, since gift_index would otherwise give -1 and kind_bit would
    // shift by a negative amount.
    if (delivered & kind_bit(gift_index("star")))
        return Ending::star;
    for (size_t k = 0; k < KIND_COUNT; ++k)
        if ((delivered & kind_bit(static_cast<int>(k))) && GIFTS[k].impresses)
            return Ending::impressed;
    return Ending::tasteful;
}

const char* ending_name(Ending ending)
{
    switch (ending) {
    case Ending::all: return "all";
    case Ending::star: return "star";
    case Ending::impressed: return "impressed";
    case Ending::tasteful: return "tasteful";
    }
    return "?";
}

const char* ending_earned_by(Ending ending)
{
    switch (ending) {
    case Ending::all: return "every gift kind given";
    case Ending::star: return "the star given";
    case Ending::impressed: return "an impressive gift given";
    case Ending::tasteful: return "other gifts, or none";
    }
    return "";
}

const char* ending_message(Ending ending)
{
    switch (ending) {
    case Ending::all: return "ACHIVEMENT UNLOCKED: No need to do that much.";
    case Ending::star: return "A star? Princess is speechless...";
    case Ending::impressed: return "The princess is impressed. And slightly confused.";
    case Ending::tasteful: return "A tasteful selection. The princess approves.";
    }
    return "";
}

const char* end_message(Kinds delivered)
{
    return ending_message(ending_of(delivered));
}

}  // namespace orvellin
