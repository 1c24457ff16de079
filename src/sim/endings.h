// SPDX-License-Identifier: MIT
#pragma once
// The four endings, and which one a set of delivered gifts earns.

#include "sim/gifts.h"

namespace orvellin {

enum class Ending { all, star, impressed, tasteful };
constexpr Ending ENDINGS[] = {Ending::all, Ending::star, Ending::impressed, Ending::tasteful};

Ending ending_of(Kinds delivered);
const char* ending_name(Ending ending);
// What earns it, in a level maker's words.
const char* ending_earned_by(Ending ending);
// The end screen's verdict.
const char* ending_message(Ending ending);
const char* end_message(Kinds delivered);

}  // namespace orvellin
