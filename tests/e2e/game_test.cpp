// SPDX-License-Identifier: MIT
// The game program itself: start-up failures, a clean end on SIGTERM, a
// title screen that sleeps rather than spins, and its command line.

#include "e2e_support.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

RunResult start_game_in(const ScratchDir& dir, double terminate_after,
                        std::vector<std::pair<std::string, std::string>> env = {},
                        const std::vector<std::string>& args = {})
{
    env.emplace_back("SDL_VIDEODRIVER", "dummy");
    // The game keeps its progress there, not in the tester's own folder.
    if (std::none_of(env.begin(), env.end(), [](auto& e) { return e.first == "XDG_DATA_HOME"; }))
        env.emplace_back("XDG_DATA_HOME", dir.path + "/data-home");
    if (std::none_of(env.begin(), env.end(), [](auto& e) { return e.first == "SDL_AUDIODRIVER"; }))
        env.emplace_back("SDL_AUDIODRIVER", "dummy");
    std::vector<std::string> argv{ORVELLIN_GAME};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, {dir.path, env, terminate_after, 60});
}

}  // namespace

TEST(Game, EndsCleanlyOnSigterm)
{
    ScratchDir dir;
    lay_out_data(dir, fixture("walk_to_princess.txt"));
    RunResult r = start_game_in(dir, 2.0);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Sleeping out each frame, the title screen leaves the core mostly idle;
    // a busy wait would take all of it.
    EXPECT_LT(r.cpu_seconds, 0.5 * r.wall_seconds) << r.cpu_seconds << " s of CPU in " << r.wall_seconds << " s";
}

TEST(Game, EveryDataFileThatFailsEndsStartUpWithOneLineNamingIt)
{
    struct Case {
        const char* file;
        const char* content;  // nullptr: removed
    } cases[] = {
        {"sprites/game_corner_image.png", nullptr},
        {"sprites/game_corner_image.png", "not a picture"},
        {"sprites/game_window.png", nullptr},
        {"sprites/knight_walk_2.png", "\x89PNG\r\n\x1a\n broken"},
        {"sprites/star_idle_7.png", nullptr},
        {"sprites/wall_full.png", nullptr},
        {"sprites/moon_idle.png", ""},
        {"soundtrack/music_backround.mp3", nullptr},
        {"soundtrack/music_backround.mp3", ""},
        {"soundtrack/music_backround.mp3", "garbage"},
        {"fonts/DejaVuSans-Bold.ttf", nullptr},
        {"fonts/DejaVuSans-Bold.ttf", "not a font"},
        {"map.txt", nullptr},
        {"map.txt", ""},
        {"map.txt", "1111\n1..1\n1111\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << (c.content ? " replaced" : " removed"));
        ScratchDir dir;
        lay_out_data(dir, fixture("walk_to_princess.txt"), true);
        fs::path target = fs::path(dir.path) / c.file;
        fs::remove(target);
        if (c.content)
            dir.write(c.file, c.content);
        RunResult r = start_game_in(dir, 20);
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("orvellin: " + target.string() + ": ", 0), 0u) << r.err;
    }
}

TEST(Game, FilesTheGameNeverOpensMayBeMissing)
{
    ScratchDir dir;
    lay_out_data(dir, fixture("walk_to_princess.txt"), true);
    for (const char* unused : {"tower_top.png", "tower_1.png", "flower_potted.png", "game_thumpnail.png"})
        fs::remove(fs::path(dir.path) / "sprites" / unused);
    RunResult r = start_game_in(dir, 1.0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(Game, AnAudioMixerThatCannotOpenEndsStartUp)
{
    ScratchDir dir;
    lay_out_data(dir, fixture("walk_to_princess.txt"));
    RunResult r = start_game_in(dir, 20, {{"SDL_AUDIODRIVER", "no-such-driver"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("audio mixer"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("SDL_AUDIODRIVER=dummy"), std::string::npos) << "the way to play silently: " << r.err;
}

TEST(Game, StartedWhereThereIsNoDataItSaysWhereItLookedAndHowToStart)
{
    // The data beside the program file does not count: only the working
    // directory does.
    ScratchDir dir;
    RunResult r = start_game_in(dir, 20);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("orvellin: no game data in " + dir.path + " ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("./play.sh"), std::string::npos) << r.err;
}

// A level maker plays a level file of their own; the data still comes from
// the resource directory, whose map.txt is then never read.
TEST(Game, PlaysTheLevelFileItIsGiven)
{
    ScratchDir dir;
    lay_out_data(dir, "not a level");
    ScratchDir elsewhere;
    elsewhere.write("mine.txt", fixture("walk_to_princess.txt"));
    elsewhere.write("broken.txt", "1111\n1..1\n1111\n");
    RunResult good = start_game_in(dir, 1.0, {}, {"--level", elsewhere.path + "/mine.txt"});
    EXPECT_TRUE(good.exited);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.err, "");

    const std::string broken = elsewhere.path + "/broken.txt";
    RunResult bad = start_game_in(dir, 20, {}, {"--level", broken});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(lines_of(bad.err).size(), 1u) << bad.err;
    EXPECT_EQ(bad.err.rfind("orvellin: " + broken + ": ", 0), 0u) << bad.err;
}

// What the loader would pass over in silence is said before the level plays,
// a line each, and the level still plays; a file that is plainly no text (a
// program, a picture) is refused in one line.
TEST(Game, SaysWhatIsOddInTheLevelFileItIsGivenAndRefusesOneThatIsNoText)
{
    ScratchDir dir;
    lay_out_data(dir, "not a level");
    ScratchDir elsewhere;
    elsewhere.write("two.txt", "1111111\n1x...y1\n1x.Q..1\n1111111\n");
    const std::string two = elsewhere.path + "/two.txt";
    RunResult odd = start_game_in(dir, 1.0, {}, {"--level", two});
    EXPECT_TRUE(odd.exited);
    EXPECT_EQ(odd.status, 0) << odd.err;
    EXPECT_EQ(lines_of(odd.err),
              (std::vector<std::string>{
                  "orvellin: " + two + ": row 3, column 2: the level has 2 knights: the game plays this one, the last, "
                                       "and leaves the others out",
                  "orvellin: " + two + ": row 3, column 4: 1 character is no tile (this is the first): the game plays "
                                       "each as empty space"}));

    std::string program(3000, '\0');
    for (size_t i = 0; i < program.size(); i += 7)
        program[i] = 'x';
    elsewhere.write("program.txt", program);
    const std::string not_text = elsewhere.path + "/program.txt";
    RunResult refused = start_game_in(dir, 20, {}, {"--level", not_text});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(lines_of(refused.err).size(), 1u) << refused.err;
    EXPECT_EQ(refused.err.rfind("orvellin: " + not_text + ": this is not a level file: ", 0), 0u) << refused.err;
}

// A FIFO or a device named as the level is refused as it is opened, rather
// than waited on for a writer or read without end.
TEST(Game, ALevelThatIsNoRegularFileIsRefusedAtOnce)
{
    ScratchDir dir;
    lay_out_data(dir, fixture("walk_to_princess.txt"));
    ScratchDir elsewhere;
    const std::string fifo = elsewhere.path + "/pipe.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    for (const std::string& level : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(level);
        RunResult r = start_game_in(dir, 20, {}, {"--level", level});
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines_of(r.err), std::vector<std::string>{"orvellin: " + level + ": not a regular file"}) << r.err;
        EXPECT_LT(r.wall_seconds, 10) << "waited on it or read it";
    }
}

TEST(Game, ABadCommandLineEndsWithTheUsage)
{
    ScratchDir dir;
    lay_out_data(dir, fixture("walk_to_princess.txt"));
    const std::vector<std::vector<std::string>> bad = {
        {"--level"}, {"--level", ""}, {"--bogus"}, {"--level", "a", "--level", "b"}};
    for (const auto& args : bad) {
        SCOPED_TRACE(testing::Message() << args.size() << " arguments, first " << args.front());
        RunResult r = start_game_in(dir, 20, {}, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("usage: orvellin [--level FILE]"), std::string::npos) << r.err;
    }
    RunResult help = start_game_in(dir, 20, {}, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: orvellin [--level FILE]", 0), 0u) << help.out;
}

// The game keeps its settings in the folder the platform gives it, and a
// damaged file there is set aside with one line while the game plays on.
TEST(Game, KeepsItsSettingsAndSetsADamagedFileAside)
{
    ScratchDir dir;
    lay_out_data(dir, fixture("walk_to_princess.txt"));
    const fs::path kept = fs::path(dir.path) / "data-home" / "orvellin" / "progress.txt";
    RunResult first = start_game_in(dir, 1.5);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    std::ifstream in(kept);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "orvellin progress 1\nmusic on\nspeed 100\nreduced_motion off\npad 0 2\nkeys 4 7 26 22\n"
                          "full_screen off\nwindow 960 640\n");

    dir.write("data-home/orvellin/progress.txt", "orvellin progress 1\nmusic loud\n");
    RunResult damaged = start_game_in(dir, 1.5);
    EXPECT_EQ(damaged.status, 0);
    ASSERT_EQ(lines_of(damaged.err).size(), 1u) << damaged.err;
    EXPECT_NE(damaged.err.find("line 2 is damaged"), std::string::npos) << damaged.err;
    EXPECT_TRUE(fs::exists(kept.string() + ".damaged"));
    EXPECT_TRUE(fs::exists(kept)) << "a fresh one written as the game ended";
}
