// SPDX-License-Identifier: MIT
// The solver's program: options, the level and the output folder checked
// before any search, one search an ending, each route checked and written
// the moment its search ends, one line an ending.
#include "solver/command_line.h"

#include "core/folder.h"
#include "core/resources.h"
#include "sim/level.h"
#include "sim/sizes.h"
#include "solver/answer.h"
#include "solver/memory.h"
#include "solver/pool.h"
#include "solver/solver.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <new>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace orvellin {

namespace {

constexpr double MOST_SECONDS = 1e6;
constexpr double DEFAULT_SECONDS = 280;
constexpr size_t MOST_STATES = 1'000'000'000;
constexpr size_t MOST_MEMORY_MB = 1'000'000;
// Past its budget, the run is ended by the clock within this much, whatever
// is still running.
constexpr double OVERRUN_SECONDS = 0.5;
// The share of --seconds kept back from the searches for checking the routes
// they find, and the most kept back: a check plays a route's frames once,
// without drawing, in well under a second.
constexpr double CHECK_SHARE = 0.05;
constexpr double CHECK_SECONDS = 2;

const char* const USAGE =
    "usage: orvellin-solve [--ending all|star|impressed|tasteful]... [--seconds N] [--max-states N] [--max-memory MB] [--out DIR]";

void print_help(std::ostream& out)
{
    out << USAGE << "\n\n"
        << "Run in the folder that holds map.txt. Searches the level for a route to each asked ending\n"
        << "(all four by default), writes each route found and checked as DIR/ending_NAME.txt and\n"
        << "prints one line an ending: found, impossible (with the proof), searched everything its\n"
        << "rules reach, stopped at the state cap, the memory cap or the time budget.\n\n"
        << "  --ending NAME     an ending to search for; may be given more than once\n"
        << "  --seconds N       the whole run's time, checks included: 0 < N <= 1000000 (default 280)\n"
        << "  --max-states N    states an ending's search keeps at most, a bound on its memory:\n"
        << "                    1 <= N <= 1000000000 (default 3000000)\n"
        << "  --max-memory MB   megabytes the searches, the walk and the level hold at most, all\n"
        << "                    endings together: 1 <= MB <= 1000000 (default 8192)\n"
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
    size_t max_memory_mb = DEFAULT_MAX_MEMORY_MB;
    std::string out = ".";
    bool help = false;
};

const char* const VALUED[] = {"--ending", "--seconds", "--max-states", "--max-memory", "--out"};

// A whole number from `least` to `most`, or nothing.
std::optional<size_t> whole_number(const std::string& value, size_t least, size_t most)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
    if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0 || n < least || n > most)
        return std::nullopt;
    return static_cast<size_t>(n);
}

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
    } else if (arg == "--max-memory") {
        const std::optional<size_t> n = whole_number(value, 1, MOST_MEMORY_MB);
        if (!n)
            return "--max-memory wants a whole number of megabytes from 1 to 1000000, not \"" + value + "\"";
        options.max_memory_mb = *n;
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
        if (std::find(std::begin(VALUED), std::end(VALUED), arg) == std::end(VALUED))
            return "unknown option \"" + arg + "\"";
        if (i + 1 >= argc)
            return arg + " wants a value";
        if (std::string why = take_option(arg, argv[++i], options); !why.empty())
            return why;
    }
    if (options.endings.empty())
        options.endings.assign(std::begin(ENDINGS), std::end(ENDINGS));
    return "";
}

std::string script_file(Ending ending)
{
    return "ending_" + std::string(ending_name(ending)) + ".txt";
}

std::string script_path(const Options& options, Ending ending)
{
    return (std::filesystem::path(options.out) / script_file(ending)).string();
}

// Why a script's place in the output folder cannot be used: what stands in
// it, which the run leaves alone, or the error.
std::string in_the_way(const Folder& folder, const std::string& name, int error)
{
    mode_t type = 0;
    if (folder.is_open() && folder.type_of(name, type) == 0 && type != 0 && type != S_IFREG)
        return std::string(type_words(type)) + " stands in the script's place, left alone";
    return std::strerror(error);
}

// Makes the output folder if it is missing, proves it writable by making and
// removing a file in it, and removes an earlier run's scripts for the asked
// endings, so that the folder ends holding exactly this run's; what is not a
// regular file in a script's place was not written by a run and is not
// touched: the folder cannot be used. "" or why not.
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
    Folder folder;
    if (int error = folder.open(options.out); error != 0)
        return options.out + ": cannot open the output folder: " + std::strerror(error);
    // Every place is looked at before any script is removed, so that a
    // refused run leaves the folder as it found it.
    for (Ending ending : options.endings) {
        mode_t type = 0;
        if (folder.type_of(script_file(ending), type) == 0 && type != 0 && type != S_IFREG)
            return script_path(options, ending) + ": the output folder cannot be used: "
                   + in_the_way(folder, script_file(ending), EEXIST);
    }
    for (Ending ending : options.endings) {
        const std::string path = script_path(options, ending);
        if (int error = folder.remove_file(script_file(ending)); error != 0)
            return path + ": the output folder cannot be used: " + in_the_way(folder, script_file(ending), error);
    }
    return "";
}

// What one ending's search came to, in the words of its line.
struct Report {
    std::string line;
    int status = 0;  // as the program's
    bool error = false;
};

Report found_report(const Solution& r, Ending ending, const Level& level, const Options& options,
                    std::chrono::steady_clock::time_point checked_by)
{
    const std::string text = script_text(r, ending);
    const std::string failure = replay_failure(text, level, ending, checked_by);
    if (!failure.empty())
        return {"not found: a route was found but its replay failed (" + failure + "); no script written", 4};
    const std::string path = script_path(options, ending);
    Folder folder;
    int error = folder.open(options.out);
    if (error == 0)
        error = folder.write_file(script_file(ending), text);
    if (error != 0)
        return {"found, but " + path + " cannot be written: " + in_the_way(folder, script_file(ending), error), 1, true};
    std::ostringstream line;
    line << "found: " << r.frames << " frames, " << path << " (" << r.states << " states, " << r.steps
         << " frames simulated)";
    return {line.str(), 0};
}

Report report(const Solution& r, Ending ending, const Level& level, const Options& options,
              std::chrono::steady_clock::time_point checked_by)
{
    if (r.outcome == Solution::found)
        return found_report(r, ending, level, options, checked_by);
    return {unfound_line(r, options.most_states), r.outcome == Solution::impossible ? 3 : 4};
}

std::chrono::steady_clock::duration span(double seconds)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// Ends the run at the clock, whatever is running: loading a level and the
// threads' last steps look at the clock only between
// their steps. `at_end` runs on its own thread once `end` passes, unless
// the watchdog is gone first.
class Watchdog {
public:
    Watchdog(std::chrono::steady_clock::time_point end, std::function<void()> at_end)
        : thread_([this, end, at_end = std::move(at_end)] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!woken_.wait_until(lock, end, [this] { return done_; }))
                  at_end();
          })
    {
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

// The endings' lines, printed by their threads or, past the budget, by the watchdog.
struct Answers {
    std::chrono::steady_clock::time_point started;
    std::mutex printing;
    std::vector<char> printed;
    int status = 0;
    bool error = false;

    void print(std::ostream& out, const Options& options, size_t i, const Report& r)
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::lock_guard<std::mutex> lock(printing);
        out << ending_name(options.endings[i]) << ": " << r.line << " [" << std::fixed << std::setprecision(1)
            << seconds << " s]" << std::endl;
        printed[i] = 1;
        status = std::max(status, r.status);
        error = error || r.error;
    }

    // Answers every ending not yet answered as out of time, and ends the program.
    [[noreturn]] void out_of_time(std::ostream& out, const Options& options)
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::lock_guard<std::mutex> lock(printing);
        for (size_t i = 0; i < printed.size(); ++i)
            if (!printed[i])
                out << ending_name(options.endings[i])
                    << ": not found: stopped at the time budget; more --seconds may help [" << std::fixed
                    << std::setprecision(1) << seconds << " s]\n";
        out.flush();
        std::_Exit(error ? 1 : std::max(status, 4));
    }
};

// Why the level is refused before any search: the level as loaded, which
// the walk and every search share, passes the memory cap. "" when it fits,
// counted in `memory`.
std::string memory_refusal(const Level& level, const Options& options, MemoryBudget& memory)
{
    const size_t needed = level_bytes(level);
    if (memory.take(needed))
        return "";
    std::ostringstream why;
    why << resource_path("map.txt") << ": the level of " << level.width / TILE << " x " << level.height / TILE
        << " tiles (" << level.walls.size() + level.background.size() + level.gifts.size()
        << " placed) needs about " << needed / MEGABYTE + 1
        << " MB before any search, more than the memory cap of " << options.max_memory_mb << " MB (--max-memory)";
    return why.str();
}

int run(int argc, char** argv, std::ostream& out, std::ostream& err)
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
    Answers answers;
    answers.started = started;
    answers.printed.assign(options.endings.size(), 0);
    const Watchdog watchdog(started + span(options.seconds + OVERRUN_SECONDS),
                            [&] { answers.out_of_time(out, options); });
    Level level;
    try {
        level = load_level(resource_path("map.txt"));
    } catch (const std::exception& error) {
        err << "orvellin-solve: " << error.what() << '\n';
        return 1;
    }
    if (std::string why = prepare_out(options); !why.empty()) {
        err << "orvellin-solve: " << why << '\n';
        return 1;
    }
    MemoryBudget memory(options.max_memory_mb * MEGABYTE);
    if (std::string why = memory_refusal(level, options, memory); !why.empty()) {
        err << "orvellin-solve: " << why << '\n';
        return 1;
    }
    const double kept = std::min(CHECK_SECONDS, CHECK_SHARE * options.seconds);
    const SolveLimits limits{started + span(options.seconds - kept), options.most_states, &memory};
    // The walk over the level, shared by the endings, is left out when
    // every answer is a proof without search.
    const bool search = std::any_of(options.endings.begin(), options.endings.end(), [&](Ending e) {
        return impossible_reason(level, e, nullptr, limits.deadline).empty();
    });
    const Prepared prepared(level, search ? limits.deadline : std::chrono::steady_clock::time_point::min(), &memory);
    const auto checked_by = started + span(options.seconds);
    run_each(options.endings.size(), [&](size_t i) {
        const Ending ending = options.endings[i];
        answers.print(out, options, i, report(solve(prepared, ending, limits), ending, level, options, checked_by));
    });
    return answers.error ? 1 : answers.status;
}

}  // namespace

int solve_main(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    // Memory the machine refuses, in whatever table, ends the run in one line.
    try {
        return run(argc, argv, out, err);
    } catch (const std::bad_alloc&) {
        err << "orvellin-solve: out of memory: the machine refused an allocation; a lower --max-memory stops "
               "the search before that\n";
    } catch (const std::length_error& error) {
        err << "orvellin-solve: a table larger than this machine can hold (" << error.what() << ")\n";
    } catch (const std::exception& error) {
        err << "orvellin-solve: " << error.what() << '\n';
    }
    return 1;
}

}  // namespace orvellin
