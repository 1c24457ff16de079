// SPDX-License-Identifier: MIT
#pragma once
// orvellin-solve: searches the game's own simulation for a replay script
// that reaches an end screen of a level, for a level maker who wants proof
// that each ending can be reached. This room holds the search's rounds; its
// pieces have rooms of their own beside it: the states (node), what an
// ending wants (wanted), one state's expansion (expand), the knight-alone
// map behind the estimate (level_map), the queues (frontier), the route's
// trace-back (route), and the program around it (pool, command_line).

#include "sim/endings.h"
#include "sim/frame_input.h"
#include "sim/world.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orvellin {

// One step of a route: exactly these keys held for `frames` frames, with an
// S key press delivered in the first of them when `press_s`.
struct Move {
    HeldKeys keys;
    bool press_s = false;
    int frames = 0;
};

// States an ending's search keeps at most unless told otherwise: about
// 1 GB at the shipped level's few blocks.
constexpr size_t DEFAULT_MOST_STATES = 3'000'000;

class MemoryBudget;

struct SolveLimits {
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    // Distinct states kept before the search gives up: a bound on memory.
    size_t most_states = DEFAULT_MOST_STATES;
    // What the searches, the walk and the level may hold together; none: no cap.
    MemoryBudget* memory = nullptr;
};

struct Solution {
    // found: a route. impossible: a proof in `why` that none exists.
    // exhausted: every state the search's rules reach was tried (`why`
    // names the rules). state_cap: the states ran out (more time cannot
    // help). time_budget: the time ran out (more may). refused: the level
    // is beyond what the search can follow (`why`). memory_cap: what it
    // held reached the memory cap.
    enum Outcome { found, impossible, exhausted, state_cap, time_budget, refused, memory_cap } outcome = exhausted;
    std::vector<Move> moves;  // after the title screen's frame
    long frames = 0;          // of the whole script, the title screen's frame included
    size_t states = 0;        // distinct states reached
    long steps = 0;           // frames simulated
    double seconds = 0;       // the search's, the shared walk's included
    std::string why;          // for impossible and refused: the reason; for exhausted: the rules
    // Why the sealed-off proof could not be given on this level, when it
    // could not: the answer then proves nothing either way.
    std::string no_proof;
    // Every kind some searched route picked up or set down.
    std::set<std::string> picked;
    std::set<std::string> delivered;
};

// A reason, plain without search, why the level cannot show the ending (no
// princess, no gift of a needed kind, the princess or every gift of a
// needed kind sealed off from the knight); empty when there is none.
// `no_proof`, when given, is told why the sealed-off proof was not tried.
// The walk over the tiles stops at `deadline`, and then proves nothing.
std::string impossible_reason(const Level& level, Ending ending,
                              std::string* no_proof = nullptr,
                              std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

class LevelMap;

// What the endings' searches share, made once: the level and the walk of
// the knight alone over it, read by every search and changed by none.
struct Prepared {
    // The walk's memory is counted against `memory` (none: no cap).
    Prepared(const Level& level, std::chrono::steady_clock::time_point deadline, MemoryBudget* memory = nullptr);
    ~Prepared();
    const Level& level;
    std::unique_ptr<LevelMap> map;  // none when the level is refused
    double seconds = 0;             // the walk's
    bool memory_cap = false;        // the walk could not be held within the memory cap
};

// Searches from the level as loaded (the title screen) for a route to the
// ending. The level is copied, never stepped; its held-keys source is
// replaced in the copies. Safe to run for several endings at once.
Solution solve(const Prepared& prepared, Ending ending, const SolveLimits& limits);
// The same, with a walk of its own.
Solution solve(const Level& level, Ending ending, const SolveLimits& limits);

// The replay script of a found route: the title screen's key, then the moves.
std::string script_text(const Solution& solution, Ending ending);

}  // namespace orvellin
