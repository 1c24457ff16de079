// SPDX-License-Identifier: MIT
// The game program itself: start-up failures, a clean end on SIGTERM, and a
// title screen that sleeps rather than spins.

#include "e2e_support.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

RunResult start_game_in(const ScratchDir& dir, double terminate_after, std::vector<std::pair<std::string, std::string>> env = {})
{
    env.emplace_back("SDL_VIDEODRIVER", "dummy");
    if (std::none_of(env.begin(), env.end(), [](auto& e) { return e.first == "SDL_AUDIODRIVER"; }))
        env.emplace_back("SDL_AUDIODRIVER", "dummy");
    return run_program({ORVELLIN_GAME}, {dir.path, env, terminate_after, 60});
}

} // namespace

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
        const char* content; // nullptr: removed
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

TEST(Game, StartedWhereThereIsNoDataItFindsNone)
{
    // The data beside the program file does not count: only the working
    // directory does.
    ScratchDir dir;
    RunResult r = start_game_in(dir, 20);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("orvellin: " + dir.path + "/sprites/game_corner_image.png: ", 0), 0u) << r.err;
}
