// SPDX-License-Identifier: MIT
#include "sim/endings.h"

#include "sim/gifts.h"

namespace orvellin {

Ending ending_of(const std::set<std::string>& delivered)
{
    if (delivered.size() == GIFTS.size())
        return Ending::all;
    if (delivered.count("star"))
        return Ending::star;
    for (const std::string& kind : delivered)
        if (const GiftKind* gift = gift_of_kind(kind); gift && gift->impresses)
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

const char* end_message(const std::set<std::string>& delivered)
{
    return ending_message(ending_of(delivered));
}

}  // namespace orvellin
