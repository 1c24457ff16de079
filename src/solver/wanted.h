// SPDX-License-Identifier: MIT
#pragma once
// What an ending asks of the gifts delivered, as bit sets of gift kinds: the
// search compares and hashes these on every state, where names would cost.

#include "sim/endings.h"
#include "sim/gifts.h"

#include <cstdint>
#include <limits>
#include <set>
#include <string>

namespace orvellin {

// The kinds an ending may have delivered at its end, the kinds of which it
// needs every one (`every`) or at least one (`one_of`).
struct Wanted {
    Kinds allowed = ALL_KINDS;
    Kinds every = 0;
    Kinds one_of = 0;
};

Wanted wanted(Ending ending);

// Kinds still needed after `delivered`, counted as set-downs still to come.
int missing(const Wanted& w, Kinds delivered);

// True when a gift of `kind` brings the ending nearer with `slots` set-downs left.
bool useful(const Wanted& w, Kinds delivered, int kind, int slots);

// The place of a kind in GIFTS, or -1 for a name no gift has.
int kind_index(const std::string& kind);

}  // namespace orvellin
