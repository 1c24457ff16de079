// SPDX-License-Identifier: MIT
// The solver's program: options, the level and the output folder checked
// before any search, one search an ending, each route checked and written
// the moment its search ends, one line an ending.
#include "solver/command_line.h"

#include "core/files.h"
#include "core/resources.h"
#include "sim/level.h"
#include "solver/answer.h"
#include "solver/pool.h"
#include "solver/solver.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iomanip>
#include <mutex>
#include <ostream>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace orvellin {

namespace {

constexpr double MOST_SECONDS = 1e6;
constexpr double DEFAULT_SECONDS = 280;
constexpr size_t MOST_STATES = 1'000'000'000;
// The share of --seconds kept back from the searches for checking the routes
// they find, and the most kept back: a check plays a route's frames once,
// without drawing, in well under a second.
constexpr double CHECK_SHARE = 0.05;
constexpr double CHECK_SECONDS = 2;

const char* const USAGE =
    "usage: orvellin-solve [--ending all|star|impressed|tasteful]... [--seconds N] [--max-states N] [--out DIR]";

void print_help(std::ostream& out)
{
    out << USAGE << "\n\n"
        << "Run in the folder that holds map.txt. Searches the level for a route to each asked ending\n"
        << "(all four by default), writes each route found and checked as DIR/ending_NAME.txt and\n"
        << "prints one line an ending: found, impossible (with the proof), searched everything its\n"
        << "rules reach, stopped at the state cap, or stopped at the time budget.\n\n"
        << "  --ending NAME     an ending to search for; may be given more than once\n"
        << "  --seconds N       the whole run's time, checks included: 0 < N <= 1000000 (default 280)\n"
        << "  --max-states N    states an ending's search keeps at most, a bound on its memory:\n"
        << "                    1 <= N <= 1000000000 (default 3000000)\n"
        << "  --out DIR         where the scripts go, made if missing (default: the current folder)\n"
        << "  --help            this text\n\n"
        << "Exit status: 0 every asked ending found; 3 none left unanswered, but some proved impossible;\n"
        << "4 some ending neither found nor proved impossible; 1 the level, the output folder or a\n"
        << "script could not be read or written; 2 bad options.\n";
}

struct Options {
    std::vector<Ending> endings;
    double seconds = DEFAULT_SECONDS;
    size_t most_states = DEFAULT_MOST_STATES;
    std::string out = ".";
    bool help = false;
};

// Reads one option's value into `options`; "" or why it is refused.
std::string take_option(const std::string& arg, const std::string& value, Options& options)
{
    if (arg == "--ending") {
        auto it =
            std::find_if(std::begin(ENDINGS), std::end(ENDINGS), [&](Ending e) { return value == ending_name(e); });
        if (it == std::end(ENDINGS))
            return "--ending wants all, star, impressed or tasteful, not \"" + value + "\"";
        if (std::find(options.endings.begin(), options.endings.end(), *it) == options.endings.end())
            options.endings.push_back(*it);
    } else if (arg == "--seconds") {
        char* end = nullptr;
        options.seconds = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !(options.seconds > 0) || options.seconds > MOST_SECONDS)
            return "--seconds wants a number above 0 and at most 1000000, not \"" + value + "\"";
    } else if (arg == "--max-states") {
        char* end = nullptr;
        errno = 0;
        const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
        if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0 || n < 1 || n > MOST_STATES)
            return "--max-states wants a whole number from 1 to 1000000000, not \"" + value + "\"";
        options.most_states = static_cast<size_t>(n);
    } else if (arg == "--out") {
        if (value.empty())
            return "--out wants a folder, not an empty name";
        options.out = value;
    } else {
        return "unknown option \"" + arg + "\"";
    }
    return "";
}

// "" or why the command line is refused.
std::string parse_options(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return "";
        }
        if (i + 1 >= argc)
            return arg.rfind("--", 0) == 0 ? arg + " wants a value" : "unknown option \"" + arg + "\"";
        if (std::string why = take_option(arg, argv[++i], options); !why.empty())
            return why;
    }
    if (options.endings.empty())
        options.endings.assign(std::begin(ENDINGS), std::end(ENDINGS));
    return "";
}

std::string script_path(const Options& options, Ending ending)
{
    return (std::filesystem::path(options.out) / ("ending_" + std::string(ending_name(ending)) + ".txt")).string();
}

// Makes the output folder if it is missing, proves it writable by making and
// removing a file in it, and removes an earlier run's scripts for the asked
// endings, so that the folder ends holding exactly this run's. "" or why not.
std::string prepare_out(const Options& options)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(options.out, ec);
    if (ec)
        return options.out + ": cannot make the output folder: " + ec.message();
    if (!fs::is_directory(options.out, ec))
        return options.out + ": the output folder is not a folder";
    const std::string probe = (fs::path(options.out) / (".orvellin-solve-" + std::to_string(::getpid()))).string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return options.out + ": cannot write in the output folder: " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    for (Ending ending : options.endings) {
        const std::string path = script_path(options, ending);
        if (fs::remove(path, ec); ec)
            return path + ": cannot remove an earlier run's script: " + ec.message();
    }
    return "";
}

// The level as loaded, and its size in pixels.
struct Level {
    World world;
    int width = 0;
    int height = 0;
};

// What one ending's search came to, in the words of its line.
struct Report {
    std::string line;
    int status = 0;  // as the program's
    bool error = false;
};

Report found_report(const Solution& r, Ending ending, const Level& level, const Options& options)
{
    const std::string text = script_text(r, ending);
    const std::string failure = replay_failure(text, level.world, level.width, level.height, ending);
    if (!failure.empty())
        return {"not found: a route was found but its replay failed (" + failure + "); no script written", 4};
    const std::string path = script_path(options, ending);
    if (int error = save_file(path, text); error != 0)
        return {"found, but " + path + " cannot be written: " + std::strerror(error), 1, true};
    std::ostringstream line;
    line << "found: " << r.frames << " frames, " << path << " (" << r.states << " states, " << r.steps
         << " frames simulated)";
    return {line.str(), 0};
}

Report report(const Solution& r, Ending ending, const Level& level, const Options& options)
{
    if (r.outcome == Solution::found)
        return found_report(r, ending, level, options);
    return {unfound_line(r, options.most_states), r.outcome == Solution::impossible ? 3 : 4};
}

std::chrono::steady_clock::duration span(double seconds)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

int solve_main(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    const auto started = std::chrono::steady_clock::now();
    Options options;
    if (std::string why = parse_options(argc, argv, options); !why.empty()) {
        err << "orvellin-solve: " << why << " (" << USAGE + 7 << ")\n";
        return 2;
    }
    if (options.help) {
        print_help(out);
        return 0;
    }
    Level level;
    try {
        std::tie(level.width, level.height) = load_map(level.world, resource_path("map.txt"));
    } catch (const std::exception& error) {
        err << "orvellin-solve: " << error.what() << '\n';
        return 1;
    }
    if (std::string why = prepare_out(options); !why.empty()) {
        err << "orvellin-solve: " << why << '\n';
        return 1;
    }
    const double kept = std::min(CHECK_SECONDS, CHECK_SHARE * options.seconds);
    const SolveLimits limits{started + span(options.seconds - kept), options.most_states};
    // The walk over the level, shared by the endings, is left out when
    // every answer is a proof without search.
    const bool search = std::any_of(options.endings.begin(), options.endings.end(), [&](Ending e) {
        return impossible_reason(level.world, level.width, level.height, e).empty();
    });
    const Prepared prepared(level.world, level.width, level.height,
                            search ? limits.deadline : std::chrono::steady_clock::time_point::min());

    std::mutex printing;
    int status = 0;
    bool error = false;
    run_each(options.endings.size(), [&](size_t i) {
        const Ending ending = options.endings[i];
        const Report r = report(solve(prepared, ending, limits), ending, level, options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::lock_guard<std::mutex> lock(printing);
        out << ending_name(ending) << ": " << r.line << " [" << std::fixed << std::setprecision(1) << seconds << " s]"
            << std::endl;
        status = std::max(status, r.status);
        error = error || r.error;
    });
    return error ? 1 : status;
}

}  // namespace orvellin
