// SPDX-License-Identifier: MIT
#pragma once
// An ending's answer in the solver's words, and the proof that a found route
// is one: every front end that runs the search (the command line, the
// browser's level editor) says the same thing of the same result.

#include "sim/endings.h"
#include "sim/world.h"
#include "solver/solver.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace orvellin {

// Plays a script on a fresh copy of the level, frame by frame as the game
// would, without drawing: "" when it ends on the end screen of `ending`,
// else why not, as when `deadline` comes before its end.
std::string replay_failure(const std::string& script, const Level& level, Ending ending,
                           std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

// The answer to an ending that found no route: impossible and why, not
// searched and why, or how far the search got and what might help.
std::string unfound_line(const Solution& solution, size_t most_states);
// An answer in a few words, for a list of endings: "found", "impossible",
// or what stopped the search short of a route.
const char* outcome_headline(Solution::Outcome outcome);

}  // namespace orvellin
