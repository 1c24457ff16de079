// SPDX-License-Identifier: MIT
// The game played end to end through orvellin-replay on small levels.

#include "e2e_support.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// One press does two things in a single frame: it leaves the title, and it is then handled by the
// game as the key that picks up a gift.
TEST(Replay, TheKeyThatLeavesTheTitlePicksUpTheGiftUnderTheKnight)
{
    Replay r(fixture("start_on_gift.txt"), "frames 2\npress s\nframes 1\n");
    r.play();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    ASSERT_EQ(r.trace.size(), 3u);
    // Index 1 is the second frame, the last one before the press, so the title must still be up.
    EXPECT_EQ(r.trace[1].at("state").get<std::string>(), "start");
    EXPECT_EQ(texts_of(r.trace[1]), (std::vector<std::string>{"Orvellin", "[press any key to start]",
                                                               "Bring the princess gifts \u00b7 stack them to climb to her"}));
    const nlohmann::json& first = r.trace[2];
    EXPECT_EQ(first.at("state").get<std::string>(), "game");
    EXPECT_EQ(first.at("player").at("carrying").get<std::string>(), "flower");
    // The flower has gone from the ground into the knight's hands, which leaves one gift lying
    // there.
    ASSERT_EQ(first.at("ground_gifts").size(), 1u);
    EXPECT_EQ(first.at("ground_gifts").at(0).at("kind").get<std::string>(), "bunny");
    EXPECT_EQ(first.at("ground_gifts").at(0).at("tick").get<int>(), 1) << "ground gifts start counting with the first game frame";
    EXPECT_EQ(texts_of(first), (std::vector<std::string>{"Inventory:", "flower"}));
    EXPECT_EQ(first.at("texts").at(1).at("x").get<int>(), 32);
    EXPECT_EQ(first.at("texts").at(1).at("y").get<int>(), 578);
}

TEST(Replay, AQuitRequestStillLetsTheFrameRunToItsEnd)
{
    // The quit and the press both belong to the first frame. Ten frames are asked for, but one is
    // played, as the run flag is already down when it ends.
    Replay r(fixture("start_on_gift.txt"), "quit\npress a\nframes 5\nframes 5\n");
    r.play();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    ASSERT_EQ(r.trace.size(), 1u) << "the replay stops after the frame that cleared the run flag";
    const nlohmann::json& frame = r.trace[0];
    EXPECT_FALSE(frame.at("run").get<bool>());
    EXPECT_EQ(frame.at("state").get<std::string>(), "game") << "the key behind the quit still left the title";
    EXPECT_DOUBLE_EQ(frame.at("player").at("vy").get<double>(), 0.8) << "and one simulation step ran";
    EXPECT_EQ(texts_of(frame).front(), "Inventory:") << "and the game screen was drawn";
}

TEST(Replay, WalkingToThePrincessEndsTheGameUntilAKeyIsPressed)
{
    Replay r(fixture("walk_to_princess.txt"), "press return\nhold d\nframes 200\npress d\nframes 3\n");
    r.play();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // Ends up as the index of the first end frame, or as the trace's size if the end was not
    // reached; the two asserts after the loop rule that out before end and end - 1 are used as
    // indices.
    size_t end = 0;
    while (end < r.trace.size() && r.trace[end].at("state").get<std::string>() != "end")
        ++end;
    ASSERT_LT(end, r.trace.size());
    ASSERT_GT(end, 0u);
    const nlohmann::json& last_game = r.trace[end - 1];
    const nlohmann::json& first_end = r.trace[end];
    // The knight is 96 wide, so 48 takes its left edge to its centre; the princess is measured in
    // the same way.
    int knight_centre = first_end.at("player").at("x").get<int>() + 48;
    int princess_centre = first_end.at("princess").at("x").get<int>() + 48;
    EXPECT_EQ(princess_centre - knight_centre, 100) << "the end test holds at dx 100";
    // One frame earlier the centres were still 105 apart and the game went on. Together with the
    // 100 above, this pins the limit between two neighbouring steps of 5.
    EXPECT_EQ(princess_centre - (last_game.at("player").at("x").get<int>() + 48), 105);
    EXPECT_EQ(texts_of(first_end),
              (std::vector<std::string>{"THE END", "A tasteful selection. The princess approves."}));
    EXPECT_EQ(first_end.at("texts").at(0).at("y").get<int>(), 260);
    EXPECT_EQ(first_end.at("texts").at(1).at("y").get<int>(), 330);
    // The text is centred: 480 is the middle of the 960 wide picture, and half the text's own
    // width is taken off.
    EXPECT_EQ(first_end.at("texts").at(1).at("x").get<int>(), 480 - first_end.at("texts").at(1).at("w").get<int>() / 2);

    // The held key does not leave the end screen, and the world stands still.
    for (size_t i = end; i + 1 < r.trace.size(); ++i) {
        // The loop stops short of the last frame, because that one holds the new press and has the
        // run flag down.
        EXPECT_TRUE(r.trace[i].at("run").get<bool>());
        EXPECT_EQ(r.trace[i].at("player").at("x").get<int>(), first_end.at("player").at("x").get<int>());
    }
    // A line says when a press counts: from the 61st end frame on.
    ASSERT_GT(r.trace.size(), end + 61);
    // Index end is the first end frame, so end + 59 is the 60th, still without the line, and end +
    // 60 is the 61st, the first to show it.
    EXPECT_EQ(texts_of(r.trace[end + 59]), texts_of(first_end));
    EXPECT_EQ(texts_of(r.trace[end + 60]),
              (std::vector<std::string>{"THE END", "A tasteful selection. The princess approves.", "[press any key]"}));
    // The new press does, after its frame.
    EXPECT_EQ(r.trace.back().at("frame").get<int>(), 201);
    // The press falls on frame 201, right after the 200 frames of walking, and the other two
    // frames asked for are not played.
    EXPECT_FALSE(r.trace.back().at("run").get<bool>());
    EXPECT_EQ(r.trace.back().at("state").get<std::string>(), "end");
}

TEST(Replay, TheEndScreenIgnoresKeysForItsFirstSecondButNotAQuit)
{
    // On this level the end screen is first presented on frame 108, so a
    // press counts from frame 168 on, once 60 end frames have been shown.
    struct Case {
        int frame;          // the frame whose events hold the press
        const char* event;  // a directive
        // Whether the replay should stop on the frame that holds the event.
        bool ends;
    } cases[] = {
        {109, "press d", false}, {140, "press space", false}, {167, "press escape", false},
        {168, "press d", true},  {300, "press s", true},
        {108, "quit", true},     {109, "quit", true},         {167, "quit", true},
    };
    // Playing frame - 1 frames first puts the event on exactly the frame named: for 168, the
    // script plays 167 and the press belongs to the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.event << " on frame " << c.frame);
        Replay r(fixture("walk_to_princess.txt"), "press return\nhold d\nframes " + std::to_string(c.frame - 1) +
                                                     "\n" + c.event + "\nframes 3\n");
        r.play();
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        // Makes the two indices below valid. They confirm that frame 107 is still the game and
        // frame 108 the end, the point from which the rows' numbers are counted.
        ASSERT_GE(r.trace.size(), 108u);
        EXPECT_EQ(r.trace[107].at("state").get<std::string>(), "end");
        EXPECT_EQ(r.trace[106].at("state").get<std::string>(), "game");
        const nlohmann::json& last = r.trace.back();
        // If the event does not end the run, frame - 1 plus 3 frames are played, so the last is
        // frame + 2. The press on 167 thus plays on to 169, past the point where presses count,
        // which shows that an early press is not remembered.
        EXPECT_EQ(last.at("frame").get<int>(), c.ends ? c.frame : c.frame + 2);
        EXPECT_EQ(last.at("run").get<bool>(), !c.ends);
        EXPECT_EQ(last.at("state").get<std::string>(), "end");
    }
}

// The same script is played twice in separate directories, once in full and once with --last, and
// the second output must be the last line of the first. One script runs out by itself and the
// other is cut short by a key, so both ways of ending are covered.
TEST(Replay, LastPrintsOnlyTheFinalFrameOfTheFullTrace)
{
    const std::vector<std::string> scripts = {
        "press return\nhold d\nframes 40\npress s\nframes 3\n",    // runs out
        "press return\nhold d\nframes 200\npress d\nframes 30\n",  // ended by a key on the end screen
    };
    for (const std::string& script : scripts) {
        Replay full(fixture("walk_to_princess.txt"), script);
        full.play();
        ASSERT_EQ(full.result.status, 0) << full.result.err;
        Replay last(fixture("walk_to_princess.txt"), script);
        // The first brace value is the working directory, needed because script.txt is a relative
        // name; the second leaves the environment as it is.
        last.result = run_program({ORVELLIN_REPLAY, "--last", "script.txt"}, {last.dir.path, {}});
        ASSERT_EQ(last.result.status, 0) << last.result.err;
        // Comparing against a list of one line also fails if --last prints anything before the
        // final frame.
        EXPECT_EQ(lines_of(last.result.out), std::vector<std::string>{lines_of(full.result.out).back()}) << script;
    }
}

TEST(Replay, AMissingEndTrackStopsTheGameWhenTheEndIsReached)
{
    Replay r(fixture("walk_to_princess.txt"), "press return\nhold d\nframes 150\n", true);
    // The soundtrack folder has to be a copy here: through a directory link this would delete the
    // game's own file.
    std::filesystem::remove(r.dir.path + "/soundtrack/music_end.mp3");
    r.play();
    EXPECT_EQ(r.result.status, 1);
    EXPECT_EQ(lines_of(r.result.err).size(), 1u) << r.result.err;
    EXPECT_NE(r.result.err.find(r.dir.path + "/soundtrack/music_end.mp3: "), std::string::npos) << r.result.err;
    ASSERT_FALSE(r.trace.empty());
    // The trace keeps the frames before the failure, so its last entry is one from the game and
    // not from the end screen.
    EXPECT_EQ(r.trace.back().at("state").get<std::string>(), "game") << "the end frame is never drawn";
}

TEST(Replay, WithoutAPrincessOnlyAQuitEndsTheGame)
{
    Replay r(fixture("no_princess.txt"), "press space\nhold d\nframes 400\nhold a\nframes 50\nquit\nframes 1\n");
    r.play();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // 400 frames to the right, 50 to the left and 1 for the quit.
    ASSERT_EQ(r.trace.size(), 451u);
    for (const nlohmann::json& frame : r.trace)
        ASSERT_EQ(frame.at("state").get<std::string>(), "game");
    // Index 399 is the last frame with d held. The knight's right edge, x + 96, stands at 25 * 64
    // = 1600, so x is 1504.
    EXPECT_EQ(r.trace[399].at("player").at("x").get<int>() + 96, 25 * 64) << "walked into the right wall";
    EXPECT_GT(r.trace[399].at("camera").at("x").get<int>(), 0) << "the camera scrolled";
    // Index 449 is the last frame with a held, so the knight has turned round by then.
    EXPECT_TRUE(r.trace[449].at("player").at("flip").get<bool>());
    EXPECT_TRUE(r.trace[449].at("princess").is_null());
    EXPECT_FALSE(r.trace.back().at("run").get<bool>());
}

TEST(Replay, ShotSavesThePresentedFrame)
{
    Replay r(fixture("start_on_gift.txt"), "press s\nframes 2\nshot game.png\n");
    r.play();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // Loading the file through SDL_image shows that it is a complete picture, where a check that
    // it exists would not.
    SDL_Surface* shot = IMG_Load((r.dir.path + "/game.png").c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 960);
    EXPECT_EQ(shot->h, 640);
    // IMG_Load hands the surface over to the caller, who has to free it.
    SDL_FreeSurface(shot);
}

TEST(Replay, ABadScriptIsRefusedBeforeTheGameStarts)
{
    struct Case {
        const char* script;
        const char* line;
    } cases[] = {
        {"frames 1\njump\n", "line 2: jump"},
        {"frames 0\n", "line 1: frames 0"},
        {"frames -3\n", "line 1: frames -3"},
        {"frames 2 3\n", "line 1: frames 2 3"},
        {"# fine\n\nframes x\n", "line 3: frames x"},
        {"press F\n", "line 1: press F"},
        {"press\n", "line 1: press"},
        {"press s d\n", "line 1: press s d"},
        {"hold q\n", "line 1: hold q"},
        {"Hold a\n", "line 1: Hold a"},
        {"shot before.png\nframes 1\n", "line 1: shot before.png"},
        {"frames 1\nshot\n", "line 2: shot"},
        {"quit now\n", "line 1: quit now"},
    };
    for (const Case& c : cases) {
        Replay r(fixture("start_on_gift.txt"), c.script);
        r.play();
        // Status 2 stands for a script that is refused; a level that cannot be used gives 1.
        EXPECT_EQ(r.result.status, 2) << c.script;
        EXPECT_EQ(r.result.out, "") << c.script;
        EXPECT_NE(r.result.err.find(c.line), std::string::npos) << r.result.err;
    }
    // The counterpart to the rows above: leading blanks and tabs, comments behind a directive and
    // keys in another order are accepted. The last press has no frames after it, so the trace
    // stays at one frame.
    Replay good(fixture("start_on_gift.txt"), "  hold w d a # every key, any order\n\tframes 1 # one\npress escape\n");
    good.play();
    EXPECT_EQ(good.result.status, 0) << good.result.err;
    EXPECT_EQ(good.trace.size(), 1u);
}

TEST(Replay, ALevelWithoutAKnightIsRefused)
{
    // The second level is an empty file, which must be refused in the same way as one that has
    // rows but no knight.
    for (const std::string& level : {fixture("no_knight.txt"), std::string()}) {
        Replay r(level, "frames 1\n");
        r.play();
        EXPECT_EQ(r.result.status, 1);
        EXPECT_EQ(r.result.out, "");
        EXPECT_EQ(lines_of(r.result.err).size(), 1u) << r.result.err;
        // The message has to name the level file by its full path, so the scratch directory is
        // part of what is looked for.
        EXPECT_NE(r.result.err.find(r.dir.path + "/map.txt: "), std::string::npos) << r.result.err;
    }
}

namespace {

// Used for texts of up to about 100 MiB, so the full size is reserved once and the string is not
// copied over and over while it grows.
std::string repeated(const std::string& text, size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Everything in a directory but the resource links, the level and the
// script, sorted.
std::vector<std::string> left_behind(const std::string& dir)
{
    // Names of the top level only: a folder is listed but not entered, so a test that cares about
    // its content calls this again with the folder's path.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name != "sprites" && name != "soundtrack" && name != "fonts" && name != "map.txt" && name != "script.txt")
            names.push_back(name);
    }
    // directory_iterator gives its entries in no particular order, and the tests compare the
    // result with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Resident memory of the game with a two-line script, to measure a script's
// own share against.
long resident_kb_of_a_short_replay(const std::vector<std::pair<std::string, std::string>>& env)
{
    Replay r(fixture("start_on_gift.txt"), "quit\nframes 1\n");
    // Takes the environment of the run it is compared with, so that both are measured under the
    // same settings.
    r.play(env);
    return r.result.max_rss_kb;
}

// Mounts a tmpfs of two pages at `dir`: a device that fills up after a few
// bytes, as a real full disk does (ENOSPC from the kernel), which no file
// limit or preloaded library would show as truly. It lives in a mount
// namespace of this test process's own, so no other process sees it and it
// goes with the process; root makes one directly, anyone else through a user
// namespace. Returns "" or why it could not.
std::string mount_small_tmpfs(const std::string& dir)
{
    // The namespace is changed for the calling process itself. A program it forks afterwards
    // inherits the namespace and so sees the small device too.
    if (unshare(CLONE_NEWNS) != 0) {
        // Read before the second unshare: inside a new user namespace without a map, both calls
        // would return the overflow id instead.
        uid_t uid = getuid();
        gid_t gid = getgid();
        // The kernel refuses a new user namespace to a process that has more than one thread.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace: ") + std::strerror(errno);
        // Without privileges the kernel accepts a gid_map only after setgroups has been denied, so
        // this has to come first. Each temporary stream is flushed and closed at the end of its
        // statement, which keeps the three writes in order.
        std::ofstream("/proc/self/setgroups") << "deny";
        // Maps one id: for user 1000 the line reads "0 1000 1", making that user root inside the
        // namespace, as mount requires.
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Without this a shared / would carry the mount out to everyone.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make / private: ") + std::strerror(errno);
    std::filesystem::create_directory(dir);
    // A tmpfs has no device behind it, so the first argument is just a label. The size option is
    // what makes the writes run out of space.
    if (mount("orvellin-full", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8k") != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return "";
}

} // namespace

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;
constexpr size_t MiB = 1 << 20;

// Memory the sanitizer holds back after freeing it is no part of what the
// driver keeps.
Env no_quarantine()
{
    // The setting is added behind whatever the variable already holds, so the options the tests
    // were started with stay in force.
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {{"ASAN_OPTIONS", std::string(asan ? asan : "") + ":quarantine_size_mb=0"}};
}

// Made when its row runs, not when the rows are listed.
const std::string& long_valid_script()
{
    // "hold a d w" and its newline are 11 bytes, so 100 MiB / 11 gives 9532509 lines, or 104857599
    // bytes. The quit at the end keeps the play to one frame, so the cost lies in reading. Being
    // static, the text is built once and shared by the row's arrange and check.
    static const std::string script = repeated("hold a d w\n", 100 * MiB / 11) + "quit\nframes 1\n";
    return script;
}

// Puts a FIFO where `path` was: opened the ordinary way, it would wait for a
// writer that never comes.
void make_fifo(const std::string& path)
{
    // mkfifo fails if the name is taken, so the ordinary file has to go first.
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
}

// Refused at once, not after waiting out the run's time limit.
void ended_promptly(Replay& r)
{
    // Far below the 120 seconds that run_program allows by default, so a run that was killed for
    // hanging cannot pass.
    EXPECT_LT(r.result.wall_seconds, 20) << "waited on the file";
}

// A level whose rows hold more walls than a level may have tiles.
std::string walls_beyond_the_tile_cap()
{
    // One row of 1048576 walls just meets the cap and the second goes over it. The file is about 2
    // MiB, well under the 64 MiB limit, so it is the number of tiles that gets it refused and not
    // its size.
    return "x\n" + repeated(std::string(1 << 20, '1') + "\n", 2);
}

// One row of the table. The test builds a Replay from script, lets arrange alter it, plays it with
// env, compares status and message, and hands the result to check.
struct HostileCase {
    const char* what;
    std::string script;
    // Runs once the scratch directory exists and before the program starts, so it may replace
    // files there or set args and input.
    std::function<void(Replay&)> arrange;  // may be empty
    int status;
    // An empty message means that standard error must stay empty.
    std::string message;                   // expected on stderr; "{dir}" is the scratch directory
    // Runs after the play, for what the status and the message cannot tell: the trace, and the
    // files left behind.
    std::function<void(Replay&)> check;    // may be empty
    Env env;
};

// Scripts, streams and resource directories meant to break the driver or the
// loader: each ends with its documented status and at most one short line on
// standard error, or plays as documented. A row a test, so that each runs,
// and fails, alone.
const std::vector<HostileCase>& hostile_cases()
{
    // A static inside the function is built at the first call, so the table is ready when the
    // suite below asks for its size while the program is still starting up. The rows keep their
    // places, which lets an index stand for a row.
    static const std::vector<HostileCase> cases = {
        {"the script is a directory", "", [](Replay& r) {
             // Linux lets a directory be opened for reading and fails at the first read, so the
             // error has to be noticed there.
             std::filesystem::create_directory(r.dir.path + "/plays");
             r.args = {"plays"};
         },
         2, "orvellin-replay: plays: cannot read the script: Is a directory", {}, {}},
        {"standard input is a directory", "", [](Replay& r) {
             // The argument "-" takes the script from standard input, and input names what is
             // opened as that.
             r.args = {"-"};
             r.input = r.dir.path;
         },
         2, "orvellin-replay: standard input: cannot read the script: Is a directory", {}, {}},
        {"the level file is a directory", "frames 1\n", [](Replay& r) {
             // The level's ordinary file is already there and has to make room for the directory
             // of the same name.
             std::filesystem::remove(r.dir.path + "/map.txt");
             std::filesystem::create_directory(r.dir.path + "/map.txt");
         },
         1, "orvellin: {dir}/map.txt: Is a directory", {}, {}},
        {"the level file is larger than a level may be", "frames 1\n", [](Replay& r) {
             // Sparse: refused by its size before a byte is read.
             std::filesystem::resize_file(r.dir.path + "/map.txt", (64 << 20) + 1);
         },
         1, "orvellin: {dir}/map.txt: the level file is larger than the 64 MiB a level may be", {}, {}},
        {"the level has more tiles than a level may have", "frames 1\n",
         [](Replay& r) { r.dir.write("map.txt", walls_beyond_the_tile_cap()); }, 1,
         "orvellin: {dir}/map.txt: the level has more than the 1048576 tiles that are not empty a level may have", {}, {}},
        {"the level file is a FIFO", "frames 1\n", [](Replay& r) { make_fifo(r.dir.path + "/map.txt"); }, 1,
         "orvellin: {dir}/map.txt: not a regular file", ended_promptly, {}},
        {"the level file is a link to a device", "frames 1\n", [](Replay& r) {
             // Reading /dev/zero never reaches an end, so the file's kind has to be checked before
             // its content is read. The link shows that the check looks at the target.
             std::filesystem::remove(r.dir.path + "/map.txt");
             std::filesystem::create_symlink("/dev/zero", r.dir.path + "/map.txt");
         },
         1, "orvellin: {dir}/map.txt: not a regular file", ended_promptly, {}},
        {"the script is larger than a script may be", "", [](Replay& r) {
             // 256 << 20 is 268435456 bytes, and one more is the smallest size that is refused.
             // Growing the file this way writes no data, so the row costs next to nothing.
             std::filesystem::resize_file(r.dir.path + "/script.txt", (256 << 20) + 1);
         },
         2, "orvellin-replay: script.txt: cannot read the script: larger than the 256 MiB a script may be", {}, {}},
        {"the script is a FIFO", "", [](Replay& r) { make_fifo(r.dir.path + "/script.txt"); }, 2,
         "orvellin-replay: script.txt: cannot read the script: not a regular file", ended_promptly, {}},
        {"the script is a device", "", [](Replay& r) { r.args = {"/dev/zero"}; }, 2,
         "orvellin-replay: /dev/zero: cannot read the script: not a regular file", ended_promptly, {}},
        {"a bad line of a mebibyte, with terminal controls",
         "frames 1\npress \x1b[2J" + std::string(MiB, 'x') + "\n", {}, 2,
         "bad line 2: press \\x1b[2J" + std::string(80 - 10, 'x') + "...\n", {}, {}},
        {"more events before one frames than the platform's queue holds",
         repeated("press a\n", 70000) + "press s\nquit\nframes 1\nframes 3\n", {}, 0, "", [](Replay& r) {
             // The press of s and the quit stand behind 70000 other events for the same frame.
             // Were the quit lost, the second directive would play too and the trace would have 4
             // frames.
             ASSERT_EQ(r.trace.size(), 1u) << "the quit behind them all was delivered";
             EXPECT_FALSE(r.trace[0].at("run").get<bool>());
             EXPECT_EQ(r.trace[0].at("player").at("carrying").get<std::string>(), "flower") << "and the S after the title had gone";
         },
         {}},
        {"a shot to a full device", "frames 1\nshot full\n", [](Replay& r) { r.args = {"--shots", "/dev", "script.txt"}; },
         1, "orvellin: /dev/full: No space left on device", [](Replay& r) { EXPECT_EQ(r.trace.size(), 1u); }, {}},
        {"a shot into a missing directory", "frames 1\nshot none/shot.png\n", {}, 1,
         "orvellin: none/shot.png: No such file or directory",
         [](Replay& r) { EXPECT_EQ(left_behind(r.dir.path), std::vector<std::string>{}); }, {}},
        {"a shot to an absolute path", "", [](Replay& r) {
             // The absolute path is known only once the Replay has made its directory, so the
             // script is written here and not in the row.
             r.dir.write("script.txt", "frames 1\nshot " + r.dir.path + "/abs.png\n");
         },
         2, "bad line 2: shot {dir}/abs.png: an absolute path; a picture's name is relative to the shots folder\n",
         [](Replay& r) { EXPECT_EQ(left_behind(r.dir.path), std::vector<std::string>{}); }, {}},
        {"a shot climbing out of the shots folder", "frames 1\nhold d\nshot day/../../outside.png # out\n",
         [](Replay& r) {
             // The folder day exists, so the path could be followed:
             // pictures/day/../../outside.png comes out beside pictures, where the first check
             // below would find it.
             std::filesystem::create_directories(r.dir.path + "/pictures/day");
             r.args = {"--shots", "pictures", "script.txt"};
         },
         2, "bad line 3: shot day/../../outside.png # out: \"..\" would leave the shots folder\n", [](Replay& r) {
             // Nothing new beside the shots folder, in it or in day: the shot was refused without
             // leaving a file anywhere on its path.
             EXPECT_EQ(left_behind(r.dir.path), std::vector<std::string>{"pictures"});
             EXPECT_EQ(left_behind(r.dir.path + "/pictures"), std::vector<std::string>{"day"});
             EXPECT_TRUE(std::filesystem::is_empty(r.dir.path + "/pictures/day"));
         },
         {}},
        {"a shot onto a link", "frames 1\nframes 1\nshot shot.png\nframes 1\n", [](Replay& r) {
             // The link sits at the very name the shot will use and points to a file with known
             // content, so a write through it would be noticed.
             r.dir.write("pictures/old.txt", "old bytes");
             std::filesystem::create_symlink("pictures/old.txt", r.dir.path + "/shot.png");
         },
         2, "bad line 3: shot shot.png: the picture's file is a symbolic link\n", [](Replay& r) {
             // The script asks for three frames, with the shot after the second. A link is looked
             // for when the picture is about to be saved, so two frames are in the trace and the
             // third is not.
             EXPECT_EQ(r.trace.size(), 2u) << "refused when the shot is taken, played no further";
             EXPECT_EQ(std::filesystem::read_symlink(r.dir.path + "/shot.png"), "pictures/old.txt") << "still the link";
             EXPECT_EQ(read_file(r.dir.path + "/pictures/old.txt"), "old bytes") << "its target untouched";
             EXPECT_EQ(left_behind(r.dir.path + "/pictures"), std::vector<std::string>{"old.txt"});
             EXPECT_EQ(left_behind(r.dir.path), (std::vector<std::string>{"pictures", "shot.png"}));
         },
         {}},
        {"a shot through a linked folder", "frames 1\nshot out/shot.png\n", [](Replay& r) {
             std::filesystem::create_directories(r.dir.path + "/pictures");
             std::filesystem::create_directories(r.dir.path + "/elsewhere");
             // A relative target is resolved from the folder the link lies in, so from
             // pictures/out it leads to the elsewhere folder made above.
             std::filesystem::create_directory_symlink("../elsewhere", r.dir.path + "/pictures/out");
             r.args = {"--shots", "pictures", "script.txt"};
         },
         2, "bad line 2: shot out/shot.png: a folder on the picture's path is a symbolic link\n", [](Replay& r) {
             EXPECT_EQ(r.trace.size(), 1u);
             // If the link had been followed, the picture would be in here.
             EXPECT_TRUE(std::filesystem::is_empty(r.dir.path + "/elsewhere"));
         },
         {}},
        {"a shot under the shots folder", "frames 1\nshot day/one.png\n", [](Replay& r) {
             // The folder given is the runner's choice: a link to it is taken.
             std::filesystem::create_directories(r.dir.path + "/real/day");
             // The link is the folder given with --shots itself, not one on the path written in
             // the script, and this is what separates the row from the one before.
             std::filesystem::create_directory_symlink("real", r.dir.path + "/pictures");
             r.args = {"--shots", "pictures", "script.txt"};
         },
         0, "", [](Replay& r) {
             // The first eight bytes of a PNG file are its fixed signature, so this shows that a
             // picture was written and not just an empty file.
             EXPECT_EQ(read_file(r.dir.path + "/real/day/one.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
             EXPECT_EQ(left_behind(r.dir.path + "/real/day"), std::vector<std::string>{"one.png"});
             EXPECT_EQ(left_behind(r.dir.path), (std::vector<std::string>{"pictures", "real"}));
         },
         {}},
        {"a shot on a full device", "frames 1\nshot old.png\n", [](Replay& r) {
             // An empty string means the mount worked; otherwise the reason appears in the failure
             // message.
             std::string refused = mount_small_tmpfs(r.dir.path + "/full");
             ASSERT_EQ(refused, "");
             // Written after the mount, so that it lies on the small device and not in the folder
             // hidden underneath it. It also uses up part of the little space there is.
             r.dir.write("full/old.png", "old bytes");
             r.args = {"--shots", "full", "script.txt"};
         },
         1, "orvellin: full/old.png: No space left on device", [](Replay& r) {
             std::string full = r.dir.path + "/full";
             // What is on the device is read before the unmount, because the files go away with
             // it.
             std::string old = read_file(full + "/old.png");
             std::vector<std::string> left = left_behind(full);
             // The scratch directory cannot be removed while something is mounted in it.
             // MNT_DETACH takes the mount out of the tree even if it is still in use.
             umount2(full.c_str(), MNT_DETACH);
             EXPECT_EQ(old, "old bytes") << "the older picture whole";
             EXPECT_EQ(left, std::vector<std::string>{"old.png"}) << "no partial picture beside it";
         },
         {}},
        {"a shot with a NUL in its file name", std::string("frames 1\nshot cut\0.png\n", 23), {}, 2,
         "bad line 2: shot cut\\x00.png\n", [](Replay& r) { EXPECT_EQ(left_behind(r.dir.path), std::vector<std::string>{}); },
         {}},
        {"a byte-order mark and lone CR line ends", "\xEF\xBB\xBFpress s\rframes 2\r# done\r", {}, 0, "",
         [](Replay& r) {
             // Two frames mean that a lone CR ended each line and that the mark was not taken for
             // part of the first word. Otherwise the script would have been refused.
             ASSERT_EQ(r.trace.size(), 2u);
             EXPECT_EQ(r.trace[1].at("player").at("carrying").get<std::string>(), "flower");
         },
         {}},
        {"a byte-order mark and CRLF line ends", "\xEF\xBB\xBFpress s\r\nframes 2\r\n", {}, 0, "",
         [](Replay& r) { ASSERT_EQ(r.trace.size(), 2u); }, {}},
        {"a hundred mebibytes of valid lines", "", [](Replay& r) { r.dir.write("script.txt", long_valid_script()); }, 0, "",
         [](Replay& r) {
             // In kilobytes, like max_rss_kb: the script comes to 102400, so the limit below is
             // 307200.
             long script_kb = static_cast<long>(long_valid_script().size() / 1024);
             // The short replay runs under the same sanitizer setting, so the difference leaves
             // out what the game needs by itself.
             long own_kb = r.result.max_rss_kb - resident_kb_of_a_short_replay(no_quarantine());
             EXPECT_LT(own_kb, 3 * script_kb) << "resident while read, beyond the game's own";
             EXPECT_EQ(r.trace.size(), 1u);
         },
         no_quarantine()},
    };
    return cases;
}

// The parameter is an index into hostile_cases(), so gtest does not have to copy or print a row
// with its functions and large scripts.
class HostileInput : public ::testing::TestWithParam<size_t> {};

} // namespace

TEST_P(HostileInput, EndsAsDocumented)
{
    const HostileCase& c = hostile_cases()[GetParam()];
    Replay r(fixture("start_on_gift.txt"), c.script);
    // Calling an empty std::function throws, so a row without this step is skipped here, and
    // likewise for check at the end.
    if (c.arrange)
        c.arrange(r);
    r.play(c.env);
    EXPECT_EQ(r.result.status, c.status) << r.result.err;
    if (c.message.empty()) {
        EXPECT_EQ(r.result.err, "");
    } else {
        std::string message = c.message;
        // The 5 is the length of "{dir}". The path differs from run to run and can be filled in
        // only now; one occurrence is replaced.
        if (size_t at = message.find("{dir}"); at != std::string::npos)
            message.replace(at, 5, r.dir.path);
        // The text shown on failure is cut to 400 characters, since a row may feed the program a
        // line of a mebibyte.
        EXPECT_EQ(lines_of(r.result.err).size(), 1u) << r.result.err.substr(0, 400);
        EXPECT_NE(r.result.err.find(message), std::string::npos) << r.result.err.substr(0, 400);
        // Holds the program to shortening what it quotes: even the mebibyte line has to come out
        // as a short message.
        EXPECT_LT(r.result.err.size(), 400u);
    }
    // A link is found only when its shot is taken, after the frames before it.
    if (c.status == 2 && c.message.find("symbolic link") == std::string::npos) {
        EXPECT_EQ(r.result.out, "") << "nothing is played";
    }
    if (c.check)
        c.check(r);
}

// Range leaves out its end, so the indices run from 0 to size - 1 and a row added to the table
// gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(Replay, HostileInput, ::testing::Range<size_t>(0, hostile_cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // gtest wants names made of letters, digits and underscores, so "the
                             // script is a FIFO" becomes the_script_is_a_FIFO. Names must also
                             // differ, so two rows may not be told apart by punctuation alone. The
                             // cast is there because isalnum is undefined for negative values.
                             std::string name;
                             for (char ch : std::string(hostile_cases()[info.param].what))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// A script keeps no progress unless asked; asked, it keeps the ending it
// reached with its frames, from the one that left the title to the end
// screen's, and a slower run of the same ending does not replace them.
TEST(Replay, KeepsTheEndingReachedOnlyInTheFolderItIsGiven)
{
    const std::string walk = "press return\nhold d\nframes 200\n";
    Replay quick(fixture("walk_to_princess.txt"), walk);
    // The variable points to a folder that does not exist yet, so its mere presence afterwards
    // would show that something was saved.
    quick.play({{"XDG_DATA_HOME", quick.dir.path + "/data-home"}});
    ASSERT_EQ(quick.result.status, 0) << quick.result.err;
    EXPECT_FALSE(std::filesystem::exists(quick.dir.path + "/data-home")) << "nothing written unasked";
    // The index of the first end frame, which is also the number of frames before it.
    long ended = 0;
    while (ended < static_cast<long>(quick.trace.size()) &&
           quick.trace[static_cast<size_t>(ended)].at("state").get<std::string>() != "end")
        ++ended;
    ASSERT_LT(ended, static_cast<long>(quick.trace.size()));

    const std::string saves = quick.dir.path + "/saves";
    // The same Replay is played again, now with a folder to save in, so the count found above
    // applies to this run as well.
    quick.args = {"--save-dir", saves, "script.txt"};
    quick.play();
    ASSERT_EQ(quick.result.status, 0) << quick.result.err;
    // Opens the file anew at each call, so the text can be compared before and after the slower
    // run.
    auto kept = [&saves] {
        std::ifstream in(saves + "/progress.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string text = kept();
    // The count includes the first end frame, hence the + 1: if that is frame 108, its index is
    // 107 and the line ends in "tasteful 108". The newline in the search keeps a longer number
    // such as 1080 from matching.
    EXPECT_NE(text.find(" tasteful " + std::to_string(ended + 1) + "\n"), std::string::npos) << text;

    // Stands still for 30 frames before walking, so it reaches the same ending with a higher
    // count. It has a directory of its own but saves into the first run's folder.
    Replay slow(fixture("walk_to_princess.txt"), "press return\nframes 30\nhold d\nframes 200\n");
    slow.args = {"--save-dir", saves, "script.txt"};
    slow.play();
    ASSERT_EQ(slow.result.status, 0) << slow.result.err;
    EXPECT_EQ(kept(), text) << "the faster run stays the best";
}

TEST(Replay, ARunIsTheSameAtEveryAssistSpeedAndIsKeptAsAssisted)
{
    // The pause opened after a few steps, the speed line chosen `turns`
    // times (100, 85, 70, 50 %), then the walk to her.
    const auto script = [](int turns) {
        // Three presses of s go from the menu's first line to the speed line, where each return
        // below moves the setting on by one.
        std::string s = "press return\nhold d\nframes 10\npress escape\nframes 1\npress s\npress s\npress s\nframes 1\n";
        for (int i = 0; i < turns; ++i)
            s += "press return\nframes 1\n";
        return s + "press escape\nframes 1\nhold d\nframes 200\n";
    };
    std::string at_full;
    // Has to begin with 0: that run, with the speed line left alone, provides the text the other
    // three are compared with.
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE("the speed line chosen " + std::to_string(turns) + " times");
        Replay r(fixture("walk_to_princess.txt"), script(turns));
        r.args = {"--save-dir", r.dir.path + "/saves", "script.txt"};
        r.play();
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        // Only the frames in the pause count the choices: the rest line up,
        // numbered apart by those frames alone.
        std::string played;
        // The frame is taken by value, because its number is erased below and the trace itself
        // should stay as it was.
        for (nlohmann::json frame : r.trace)
            if (frame.at("state").get<std::string>() != "pause") {
                frame.erase("frame");
                played += frame.dump() + "\n";
            }
        // The comparison is made inside EXPECT_TRUE, so a mismatch prints the short message and
        // not both long texts.
        if (turns == 0)
            at_full = played;
        else
            EXPECT_TRUE(played == at_full) << "the played frames differ from those at full speed";
        std::ifstream in(r.dir.path + "/saves/progress.txt");
        std::stringstream kept;
        kept << in.rdbuf();
        // Both sides are bools: the mark must be there after one or more choices, and must be
        // missing after none.
        EXPECT_EQ(kept.str().find(" assisted\n") != std::string::npos, turns > 0) << kept.str();
    }
}

TEST(Replay, TheControlsPageOpensByKAtTheTitleAndFromThePauseAndTheGameNeverSeesIt)
{
    // K at the title; a key moved there (J for walking left), which a script
    // does not keep; Escape back to the title; then the pause's controls line,
    // and Escape back to the pause.
    Replay r(fixture("walk_to_princess.txt"),
             "press k\nframes 1\npress return\npress j\nframes 1\npress escape\nframes 1\npress return\nframes 1\n"
             "press escape\nframes 1\npress up\npress up\nframes 1\npress return\nframes 1\npress escape\nframes 1\n"
             "press escape\nhold a\nframes 5\n");
    // The script plays eight single frames and then five. Frame 1 opens the page, 2 moves the key,
    // 3 closes the page, 4 starts the game, 5 pauses, 6 moves up twice, 7 opens the page again, 8
    // closes it and 9 to 13 walk. From the first line, one press up wraps to quit and the second
    // reaches the controls line.
    r.play();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    ASSERT_EQ(r.trace.size(), 13u);
    // Takes a frame's number, counted from 1, while the trace is indexed from 0; the checks that
    // use r.trace directly are therefore one lower.
    const auto shows = [&](size_t frame, const std::string& text) {
        const std::vector<std::string> texts = texts_of(r.trace[frame - 1]);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(shows(1, "Controls"));
    EXPECT_EQ(r.trace[0].at("state").get<std::string>(), "start") << "the game's own screen stays under the page";
    // In frame 2 the return chooses the line for walking left and the j behind it becomes that
    // line's key.
    EXPECT_TRUE(shows(2, "J \u00b7 \u2190 \u00b7 pad: d-pad, stick")) << "walking left moved to J";
    EXPECT_TRUE(shows(3, "Orvellin")) << "Escape closes it";
    EXPECT_EQ(r.trace[3].at("state").get<std::string>(), "game");
    EXPECT_EQ(r.trace[5].at("state").get<std::string>(), "pause");
    EXPECT_TRUE(shows(7, "Controls")) << "the pause's controls line opens it";
    EXPECT_EQ(r.trace[7].at("state").get<std::string>(), "pause") << "Escape goes back to the pause";
    // Frame 8 is the last one in the pause, so its x is where the walk starts. A smaller x at the
    // end means that a moved the knight although the page had given that move to J.
    EXPECT_LT(r.trace.back().at("player").at("x").get<int>(), r.trace[7].at("player").at("x").get<int>())
        << "A still walks left: the script's keys are the game's own";
}
