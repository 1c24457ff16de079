// SPDX-License-Identifier: MIT
#include "solver/answer.h"

#include "app/keys.h"
#include "replay/script.h"
#include "sim/session.h"

#include <set>
#include <sstream>

namespace orvellin {

namespace {

// Checks a route by playing it and puts the solver's results into words. replay_failure parses a
// script, plays it from the level's start state and tests the screen and ending it arrives at. The
// other functions turn a Solution's outcome into a short headline or a full line with its counts
// and reasons.
std::string joined(const std::set<std::string>& kinds)
{
    std::string text;
    for (const std::string& kind : kinds)
        text += (text.empty() ? "" : ", ") + kind;
    return text.empty() ? "none" : text;
}

}  // namespace

// Returns the first reason the replay fails, or an empty string when it reaches the end screen
// with the wanted ending before the deadline.
std::string replay_failure(const std::string& text, const Level& level, Ending ending,
                           std::chrono::steady_clock::time_point deadline)
{
    Script script;
    try {
        // A script that does not parse becomes a reason like the others, so the caller need not
        // catch ScriptError.
        script = parse_script(text);
    } catch (const ScriptError& error) {
        return std::string("the script is bad: ") + error.what();
    }
    State game = start_state(level);
    bool late = false;
    play_script(script, [&](const ScriptPlayer& player) {
        // The clock is read every 256 frames: reading it costs more than a frame.
        if ((player.frame() & 255) == 0 && std::chrono::steady_clock::now() >= deadline) {
            // Remembers why play stopped, since the callback also returns false when the game
            // itself stops running.
            late = true;
            return false;
        }
        orvellin::step(level, game, player.input());
        return game.run;
    });
    // Asked before the screen is: a replay cut short is usually not on the end screen yet, and
    // would be blamed for the route instead of the clock.
    if (late)
        return "the time ran out before its replay ended";
    if (game.screen != ScreenState::end)
        return "the replay does not end on the end screen";
    if (ending_of(game.delivered) != ending)
        return "the replay's end screen does not say: " + std::string(ending_message(ending));
    return "";
}

const char* outcome_headline(Solution::Outcome outcome)
{
    switch (outcome) {
    case Solution::found: return "found";
    case Solution::impossible: return "impossible";
    case Solution::exhausted: return "not found: the search tried every state it could reach";
    case Solution::state_cap: return "not found: the search reached its limit of states";
    case Solution::time_budget: return "not found within the time budget";
    case Solution::memory_cap: return "not found: the search reached the memory it may take";
    case Solution::refused: return "not searched: the solver refused the level";
    }
    return "";
}

std::string unfound_line(const Solution& r, size_t most_states)
{
    std::ostringstream line;
    // Found, impossible and refused return at once. The other outcomes break out of the switch
    // with their line begun, and share the ending below it.
    switch (r.outcome) {
    case Solution::found: return "found";
    case Solution::impossible: return "impossible: " + r.why;
    case Solution::refused: return "not searched: " + r.why;
    case Solution::exhausted:
        line << "not found: searched every state its rules reach (" << r.states << " states) without a route; "
             << "a route outside them may still exist. Its rules: " << r.why;
        break;
    case Solution::state_cap:
        line << "not found: stopped at the state cap of " << most_states
             << " states; more time will not help, a higher --max-states may (about 300 bytes a state)";
        break;
    case Solution::time_budget:
        line << "not found: stopped at the time budget (" << r.states << " states); more --seconds may help";
        break;
    case Solution::memory_cap:
        line << "not found: stopped at the memory cap (" << r.states
             << " states); more time will not help, a higher --max-memory may";
        break;
    }
    // Shows how far the search came; joined writes "none" when a set is empty, so neither part is
    // left blank.
    line << "; picked up " << joined(r.picked) << "; delivered " << joined(r.delivered);
    // Added only when there is a reason to give, such as why a proof could not be made.
    if (!r.no_proof.empty())
        line << "; no proof that it is impossible either: " << r.no_proof;
    return line.str();
}

}  // namespace orvellin
