// SPDX-License-Identifier: MIT
// The real orvellin-solve, run in scratch folders: what it refuses, it
// refuses before any search, in one line with its reason; what it answers, it
// answers in one line an ending; its output folder ends holding exactly the
// scripts of this run.

#include "../e2e/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string level_text(const std::string& name)
{
    return file_text(std::string(ORVELLIN_FIXTURES_DIR) + "/" + name + ".txt");
}

std::string shipped_level()
{
    return file_text(std::string(ORVELLIN_DATA_DIR) + "/map.txt");
}

RunResult solve_in(const ScratchDir& dir, std::vector<std::string> args)
{
    args.insert(args.begin(), ORVELLIN_SOLVE);
    RunOptions options;
    options.cwd = dir.path;
    options.timeout = 60;
    return run_program(args, options);
}

long lines(const std::string& text)
{
    return std::count(text.begin(), text.end(), '\n');
}

struct BadOptions {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

void PrintTo(const BadOptions& c, std::ostream* out)
{
    for (const std::string& arg : c.args)
        *out << '"' << arg << "\" ";
}

class SolveRefuses : public ::testing::TestWithParam<BadOptions> {};

// On the shipped level, whose search would take minutes: every refusal
// comes at once.
TEST_P(SolveRefuses, BadOptionsWithTheirReasonBeforeTheSearch)
{
    ScratchDir dir;
    dir.write("map.txt", shipped_level());
    const RunResult r = solve_in(dir, GetParam().args);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 2);
    EXPECT_LT(r.wall_seconds, 1.0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("orvellin-solve: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SolveRefuses,
    ::testing::Values(BadOptions{"seconds_zero", {"--seconds", "0"}, "--seconds wants a number above 0"},
                      BadOptions{"seconds_text", {"--seconds", "abc"}, "not \"abc\""},
                      BadOptions{"seconds_too_many", {"--seconds", "2e6"}, "at most 1000000"},
                      BadOptions{"ending_unknown", {"--ending", "bogus"},
                                 "--ending wants all, star, impressed or tasteful"},
                      BadOptions{"states_zero", {"--max-states", "0"}, "--max-states wants a whole number from 1"},
                      BadOptions{"states_negative", {"--max-states", "-5"}, "not \"-5\""},
                      BadOptions{"out_empty", {"--out", ""}, "--out wants a folder"},
                      BadOptions{"value_missing", {"--seconds"}, "--seconds wants a value"},
                      BadOptions{"option_unknown", {"--fast", "1"}, "unknown option \"--fast\""},
                      BadOptions{"option_unknown_last", {"--ending", "star", "--fast"}, "unknown option \"--fast\""},
                      BadOptions{"memory_value_missing", {"--max-memory"}, "--max-memory wants a value"},
                      BadOptions{"memory_zero", {"--max-memory", "0"}, "--max-memory wants a whole number of megabytes"},
                      BadOptions{"memory_negative", {"--max-memory", "-1"}, "not \"-1\""},
                      BadOptions{"memory_fraction", {"--max-memory", "1.5"}, "not \"1.5\""},
                      BadOptions{"memory_too_many", {"--max-memory", "1000001"}, "from 1 to 1000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SolveHelp, PrintsTheUsageAndSucceeds)
{
    ScratchDir dir;
    const RunResult r = solve_in(dir, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: orvellin-solve", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--max-states N"), std::string::npos);
    EXPECT_NE(r.out.find("Exit status"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

// An output folder that cannot be made: under a file, or a file itself.
TEST(SolveRefuses, AnOutputFolderItCannotUseBeforeTheSearch)
{
    ScratchDir dir;
    dir.write("map.txt", shipped_level());
    dir.write("plain", "a file, not a folder\n");
    for (const char* out : {"plain/scripts", "plain"}) {
        const RunResult r = solve_in(dir, {"--seconds", "30", "--out", out});
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_LT(r.wall_seconds, 1.0) << out;
        EXPECT_EQ(r.out, "") << out;
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind(std::string("orvellin-solve: ") + out + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("output folder"), std::string::npos) << r.err;
    }
}

TEST(SolveRefuses, AMissingLevelInOneLine)
{
    ScratchDir dir;
    const RunResult r = solve_in(dir, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("map.txt"), std::string::npos) << r.err;
}

// An earlier run's scripts for the endings asked are gone, whatever this
// run answers; a found route is there, and replays (the solver checks it
// before it writes it); other endings' scripts are left alone.
TEST(SolveOutput, HoldsExactlyThisRunsScripts)
{
    ScratchDir dir;
    dir.write("map.txt", level_text("sealed_room"));
    for (const char* name : {"star", "tasteful", "all"})
        dir.write(std::string("out/ending_") + name + ".txt", "# from another level\n");
    const RunResult r = solve_in(dir, {"--ending", "star", "--ending", "tasteful", "--out", "out"});
    EXPECT_EQ(r.status, 3) << r.out << r.err;  // one found, one proved impossible
    EXPECT_LT(r.wall_seconds, 1.0);
    EXPECT_EQ(lines(r.out), 2) << r.out;
    EXPECT_NE(r.out.find("star: impossible: every star lies sealed off"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tasteful: found: "), std::string::npos) << r.out;
    const fs::path out = fs::path(dir.path) / "out";
    EXPECT_FALSE(fs::exists(out / "ending_star.txt"));
    std::ifstream tasteful(out / "ending_tasteful.txt");
    std::string first;
    std::getline(tasteful, first);
    EXPECT_NE(first.find("found by orvellin-solve"), std::string::npos) << first;
    EXPECT_TRUE(fs::exists(out / "ending_all.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
}

TEST(SolveAnswers, TheStateCapSaysMoreTimeWillNotHelp)
{
    ScratchDir dir;
    dir.write("map.txt", level_text("set_down_step"));
    const RunResult r = solve_in(dir, {"--ending", "tasteful", "--max-states", "50", "--out", "out"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(lines(r.out), 1) << r.out;
    EXPECT_NE(r.out.find("tasteful: not found: stopped at the state cap of 50 states; more time will not help"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("--max-states"), std::string::npos) << r.out;
}

TEST(SolveAnswers, AnExhaustedSearchNamesItsRules)
{
    ScratchDir dir;
    dir.write("map.txt", level_text("walled_off"));
    const RunResult r = solve_in(dir, {"--ending", "tasteful", "--out", "out"});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.find("tasteful: not found: searched every state its rules reach"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("merged when the knight"), std::string::npos) << r.out;
}

// The whole run within its seconds, the shared walk and the checks included.
TEST(SolveAnswers, TheSecondsBoundTheWholeRun)
{
    ScratchDir dir;
    dir.write("map.txt", shipped_level());
    const RunResult r = solve_in(dir, {"--seconds", "3", "--out", "out"});
    EXPECT_LT(r.wall_seconds, 3.5) << r.out;
    EXPECT_EQ(lines(r.out), 4) << r.out;
}

// The search's states, the walk and the level counted against the cap: a
// search that would pass it stops and says so.
TEST(SolveAnswers, TheMemoryCapStopsTheSearchWithItsAnswer)
{
    ScratchDir dir;
    dir.write("map.txt", level_text("walled_off"));
    const RunResult r = solve_in(dir, {"--ending", "tasteful", "--max-memory", "1", "--seconds", "20", "--out", "out"});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.out.find("tasteful: not found: stopped at the memory cap"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--max-memory"), std::string::npos) << r.out;
}

// A level that alone passes the cap is refused before any search, in one
// line with its size and the cap.
TEST(SolveRefuses, ALevelLargerThanTheMemoryCap)
{
    ScratchDir dir;
    std::string level = std::string(30000, '9') + "\n" + "9x..a..y" + std::string(29991, '.') + "9\n";
    dir.write("map.txt", level + std::string(30000, '9') + "\n");
    const RunResult r = solve_in(dir, {"--max-memory", "1", "--out", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("the level of 30000 x 3 tiles"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("memory cap of 1 MB"), std::string::npos) << r.err;
}

struct Vast {
    const char* name;
    long columns;
    long rows;
};

void PrintTo(const Vast& c, std::ostream* out)
{
    *out << c.columns << " x " << c.rows;
}

class SolveVast : public ::testing::TestWithParam<Vast> {};

// Levels of a few hundred kilobytes whose area is billions of tiles (the
// first's column count times its row count passes 2^32): each answered or
// refused within its seconds and a second, never a crash.
TEST_P(SolveVast, AnsweredWithinItsSeconds)
{
    ScratchDir dir;
    const Vast& c = GetParam();
    std::string level = "x...y" + std::string(static_cast<size_t>(c.columns - 6), '.') + "a\n";
    for (long row = 1; row < c.rows; ++row)
        level += ".\n";
    dir.write("map.txt", level);
    const RunResult r = solve_in(dir, {"--seconds", "2", "--out", "out"});
    EXPECT_TRUE(r.exited) << r.err;
    EXPECT_LT(r.wall_seconds, 3.0) << r.out << r.err;
    EXPECT_TRUE(r.status == 1 || r.status == 3 || r.status == 4) << r.status << r.err;
    if (r.status == 1)
        EXPECT_EQ(lines(r.err), 1) << r.err;
    else
        EXPECT_EQ(lines(r.out), 4) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Table, SolveVast,
                         ::testing::Values(Vast{"square", 32768, 32768}, Vast{"area_past_32_bits", 65536, 65540}),
                         [](const auto& info) { return std::string(info.param.name); });


// What stands in a script's place and is not a regular file was not written
// by a run: it is named and left alone, and the run ends before its search,
// however long its seconds (a pipe is never opened, so nothing waits on it).
TEST(SolveOutput, LeavesWhatIsNotAScriptAloneAndSaysSo)
{
    struct InTheWay {
        const char* words;
        void (*make)(const fs::path&);
        fs::file_type type;
    };
    const InTheWay cases[] = {
        {"a named pipe (FIFO)", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, fs::file_type::fifo},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
    };
    for (const InTheWay& c : cases) {
        ScratchDir dir;
        dir.write("map.txt", shipped_level());
        dir.write("out/ending_all.txt", "# an earlier run's\n");
        const fs::path place = fs::path(dir.path) / "out/ending_star.txt";
        c.make(place);
        const RunResult r = solve_in(dir, {"--ending", "all", "--ending", "star", "--seconds", "30", "--out", "out"});
        EXPECT_EQ(r.status, 1) << c.words << r.err;
        EXPECT_LT(r.wall_seconds, 1.0) << c.words;
        EXPECT_EQ(r.out, "") << c.words;
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("orvellin-solve: out/ending_star.txt: the output folder cannot be used: ", 0), 0u)
            << r.err;
        EXPECT_NE(r.err.find(std::string(c.words) + " stands in the script's place, left alone"), std::string::npos)
            << r.err;
        EXPECT_EQ(fs::symlink_status(place).type(), c.type) << c.words;
        EXPECT_TRUE(fs::exists(fs::path(dir.path) / "out/ending_all.txt")) << c.words << ": the folder as it was";
    }
}

} // namespace
