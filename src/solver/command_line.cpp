// SPDX-License-Identifier: MIT
// The solver's program: options, the level, one search an ending, the
// scripts written and checked, the results printed.
#include "solver/command_line.h"

#include "core/files.h"
#include "core/resources.h"
#include "replay/script.h"
#include "sim/frame.h"
#include "sim/level.h"
#include "sim/world_copy.h"
#include "solver/pool.h"
#include "solver/solver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <tuple>

namespace orvellin {

namespace {

struct Options {
    std::vector<Ending> endings;
    double seconds = 280;
    std::string out = ".";
};

bool parse_options(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (arg == "--ending") {
            auto it = std::find_if(std::begin(ENDINGS), std::end(ENDINGS),
                                   [&](Ending e) { return value == ending_name(e); });
            if (it == std::end(ENDINGS))
                return false;
            if (std::find(options.endings.begin(), options.endings.end(), *it) == options.endings.end())
                options.endings.push_back(*it);
        } else if (arg == "--seconds") {
            char* end = nullptr;
            options.seconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(options.seconds > 0) || options.seconds > 1e6)
                return false;
        } else if (arg == "--out") {
            if (value.empty())
                return false;
            options.out = value;
        } else {
            return false;
        }
    }
    if (options.endings.empty())
        options.endings.assign(std::begin(ENDINGS), std::end(ENDINGS));
    return true;
}

std::string joined(const std::set<std::string>& kinds)
{
    std::string text;
    for (const std::string& kind : kinds)
        text += (text.empty() ? "" : ", ") + kind;
    return text.empty() ? "none" : text;
}

// The level as loaded, and its size in pixels.
struct Level {
    World world;
    int width = 0;
    int height = 0;
};

// Plays a written script on a fresh copy of the level, frame by frame as the
// game would; true when it ends on the end screen of `ending`, else why not.
bool replays_to(const std::string& script_path, const Level& level, Ending ending, std::string& failure)
{
    std::string text;
    if (std::string error = read_text_file(script_path, text); !error.empty()) {
        failure = "the script cannot be read back: " + error;
        return false;
    }
    Script script;
    try {
        script = parse_script(text);
    } catch (const ScriptError& error) {
        failure = std::string("the script is bad: ") + error.what();
        return false;
    }
    auto world = copy_world(level.world);
    Camera camera(level.width, level.height);
    ScriptPlayer player(script);
    world->held_keys = [&player] { return player.held(); };
    ScreenState state = ScreenState::start;
    bool run = true;
    long end_frames = 0;
    for (ScriptPlayer::Step step; run && (step = player.next()) != ScriptPlayer::Step::end;) {
        if (step != ScriptPlayer::Step::frame)
            continue;
        const bool was_end = state == ScreenState::end;
        step_frame(*world, camera, state, run, end_frames, player.events());
        if (was_end)
            ++end_frames;
        else if (state == ScreenState::end)
            end_frames = 1;
    }
    if (state != ScreenState::end) {
        failure = "the replay does not end on the end screen";
        return false;
    }
    if (ending_of(world->delivered_gifts) != ending) {
        failure = "the replay's end screen does not say: " + std::string(ending_message(ending));
        return false;
    }
    return true;
}

// Writes and checks a found route; 0, 1 when its replay failed, or -1 when
// the script cannot be written.
int report_found(const Solution& r, Ending ending, const Level& level, const Options& options, std::ostream& out,
                 std::ostream& err)
{
    const std::string path =
        (std::filesystem::path(options.out) / ("ending_" + std::string(ending_name(ending)) + ".txt")).string();
    std::ofstream file(path);
    file << script_text(r, ending);
    file.close();
    std::string failure;
    if (!file) {
        err << "orvellin-solve: " << path << ": cannot write the script\n";
        return -1;
    }
    if (replays_to(path, level, ending, failure)) {
        out << "found: " << r.frames << " frames, " << path << " (" << r.states << " states, " << r.steps
            << " frames simulated, " << std::fixed << std::setprecision(1) << r.seconds << " s)\n";
        return 0;
    }
    out << "not found: a route was found but its replay failed (" << failure << ")\n";
    return 1;
}

// One ending's line: 0 when found, 1 when not, -1 when the program must stop.
int report(const Solution& r, Ending ending, const Level& level, const Options& options, std::ostream& out,
           std::ostream& err)
{
    out << ending_name(ending) << ": ";
    if (r.outcome == Solution::impossible) {
        out << "impossible: " << r.why << '\n';
        return 1;
    }
    if (r.outcome == Solution::found)
        return report_found(r, ending, level, options, out, err);
    out << "not found within the budget (" << r.states << " states, " << std::fixed << std::setprecision(1)
        << r.seconds << " s): picked up " << joined(r.picked) << "; delivered " << joined(r.delivered);
    if (!r.why.empty())
        out << "; " << r.why;
    out << '\n';
    return 1;
}

} // namespace

int solve_main(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    Options options;
    if (!parse_options(argc, argv, options)) {
        err << "usage: orvellin-solve [--ending all|star|impressed|tasteful]... [--seconds N] [--out DIR]\n";
        return 2;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(options.seconds));
    Level level;
    try {
        std::tie(level.width, level.height) = load_map(level.world, resource_path("map.txt"));
    } catch (const std::exception& error) {
        err << "orvellin-solve: " << error.what() << '\n';
        return 1;
    }
    std::vector<Solution> results(options.endings.size());
    run_each(options.endings.size(), [&](size_t i) {
        results[i] = solve(level.world, level.width, level.height, options.endings[i], SolveLimits{deadline});
    });

    int status = 0;
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    for (size_t i = 0; i < options.endings.size(); ++i) {
        const int result = report(results[i], options.endings[i], level, options, out, err);
        if (result < 0)
            return 1;
        status = std::max(status, result);
    }
    return status;
}

} // namespace orvellin
