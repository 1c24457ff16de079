// SPDX-License-Identifier: MIT
// Browser only: the game as the level editor needs it, for its page and its
// solver's worker. No window and no media: the level read and checked as the
// game reads it, and the solver's search for one ending, compiled from the
// same sources as the game and the native solver, so that the editor's
// answers are theirs.
//
// Each call returns its answer as JSON text, valid until the next call.

#include "core/error.h"
#include "sim/endings.h"
#include "sim/level.h"
#include "sim/level_checks.h"
#include "sim/sizes.h"
#include "solver/answer.h"
#include "solver/memory.h"
#include "solver/solver.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <tuple>

using namespace orvellin;

namespace {

// The name the loader gives the level in its lines: what the maker saves.
constexpr const char* FILE_NAME = "map.txt";
// As the native solver: a share of each budget is kept for checking the
// route found, at most this many seconds.
constexpr double CHECK_SHARE = 0.05;
constexpr double CHECK_SECONDS = 2;
// What a search may hold in the page's worker, the walk included: the
// module may grow to 2 GB (-sMAXIMUM_MEMORY in scripts/build-web.sh), and
// the level's text, the loaded level and the
// answers live beside the search.
constexpr size_t WORKER_MEMORY_MB = 1024;
// Counted for the whole life of the worker: the kept walk is counted in it.
MemoryBudget worker_memory(WORKER_MEMORY_MB * MEGABYTE);

std::string answer;

std::chrono::steady_clock::duration span(double seconds)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

const char* reply(const nlohmann::json& value)
{
    answer = value.dump();
    return answer.c_str();
}

// The level of the last search and its walk, shared by the searches for its
// endings as the native solver shares them; made again for another level.
struct Searched {
    std::string text;
    Level level;
    std::unique_ptr<Prepared> prepared;
};
std::unique_ptr<Searched> searched;

Searched& level_of(const std::string& text, std::chrono::steady_clock::time_point deadline)
{
    if (!searched || searched->text != text) {
        searched.reset();
        auto level = std::make_unique<Searched>();
        level->text = text;
        level->level = load_level_text(text, FILE_NAME);
        level->prepared = std::make_unique<Prepared>(level->level, deadline, &worker_memory);
        searched = std::move(level);
    }
    return *searched;
}

const char* OUTCOMES[] = {"found", "impossible", "exhausted", "state_cap", "time_budget", "refused", "memory_cap"};
static_assert(std::size(OUTCOMES) == Solution::memory_cap + 1, "an outcome each");

nlohmann::json answer_of(const Solution& r, Ending ending, const Searched& level, size_t most_states,
                         std::chrono::steady_clock::time_point checked_by)
{
    nlohmann::json value = {{"ending", ending_name(ending)},
                            {"outcome", OUTCOMES[r.outcome]},
                            {"frames", r.frames},
                            {"states", r.states},
                            {"seconds", r.seconds},
                            {"why", r.why}};
    value["headline"] = outcome_headline(r.outcome);
    if (r.outcome != Solution::found) {
        value["line"] = unfound_line(r, most_states);
        return value;
    }
    const std::string script = script_text(r, ending);
    const std::string failure = replay_failure(script, level.level, ending, checked_by);
    if (!failure.empty()) {
        value["outcome"] = "refused";
        value["headline"] = outcome_headline(Solution::refused);
        value["line"] = "not found: a route was found but its replay failed (" + failure + ")";
        return value;
    }
    value["script"] = script;
    value["line"] = "found: " + std::to_string(r.frames) + " frames (" + std::to_string(r.states) + " states, " +
        std::to_string(r.steps) + " frames simulated)";
    return value;
}

}  // namespace

extern "C" {

// {"width": W, "height": H, "rows": ["..."]}: the level's tiles as the game
// reads the `size` bytes at `bytes` (any bytes: a level file as it is, NULs
// and broken UTF-8 included), a letter a tile and "." for empty space; or
// {"error": "..."}, the one line that refuses it.
EMSCRIPTEN_KEEPALIVE const char* orvellin_level(const char* bytes, double size)
{
    const std::string text(bytes, static_cast<size_t>(size));
    // The editor keeps every tile of the level's rectangle: no more than
    // the checks look at.
    const auto [width, height] = level_extent(text);
    if (width * height > MOST_CHECKED_TILES)
        return reply({{"error", "it is " + std::to_string(width) + " by " + std::to_string(height) +
                                    " tiles, more than the editor holds (" + std::to_string(MOST_CHECKED_TILES) + ")"}});
    if (height > 0 && width == 0)
        return reply({{"error", "its first line is empty, and the game takes the level's width from it"}});
    try {
        const LevelGrid grid = level_grid(text, FILE_NAME);
        return reply({{"width", grid.width}, {"height", grid.height}, {"rows", grid.rows}});
    } catch (const GameError& error) {
        return reply({{"error", error.what()}});
    }
}

// {"width": W, "height": H, "problems": [{"row", "column", "text"}]}: the
// level's size in tiles as the game reads it, and what keeps it from being
// played to its end (none for a good level).
EMSCRIPTEN_KEEPALIVE const char* orvellin_check(const char* text)
{
    const LevelCheck check = check_level(text, FILE_NAME);
    nlohmann::json problems = nlohmann::json::array();
    for (const LevelProblem& p : check.problems)
        problems.push_back({{"row", p.row}, {"column", p.column}, {"text", p.text}});
    return reply({{"width", check.width / TILE}, {"height", check.height / TILE}, {"problems", problems}});
}

// One ending's search with `seconds` of time (its route's check included)
// and at most `most_states` states: {"ending", "outcome", "headline",
// "frames", "states", "seconds", "why", "line", and "script" for a route
// found and proven}, or {"error"} when the level cannot be read or the
// memory runs out.
EMSCRIPTEN_KEEPALIVE const char* orvellin_solve(const char* text, const char* name, double seconds, double most_states)
{
    const auto it = std::find_if(std::begin(ENDINGS), std::end(ENDINGS),
                                 [&](Ending e) { return std::string(name) == ending_name(e); });
    if (it == std::end(ENDINGS))
        return reply({{"error", "no ending is called \"" + std::string(name) + "\""}});
    const double kept = std::min(CHECK_SECONDS, CHECK_SHARE * seconds);
    const auto deadline = std::chrono::steady_clock::now() + span(seconds - kept);
    const size_t states = most_states >= 1 ? static_cast<size_t>(most_states) : DEFAULT_MOST_STATES;
    try {
        Searched& level = level_of(text, deadline);
        const SolveLimits limits{deadline, states, &worker_memory};
        return reply(answer_of(solve(*level.prepared, *it, limits), *it, level, states, deadline + span(kept)));
    } catch (const std::bad_alloc&) {
        searched.reset();
        return reply({{"error",
                       "the search ran out of the memory the browser gives a page: a shorter time or "
                       "fewer states may answer"}});
    } catch (const std::exception& error) {
        searched.reset();
        return reply({{"error", error.what()}});
    }
}
}
