// SPDX-License-Identifier: MIT
// The one script player: what every front end hands the game, frame by frame,
// for a script; and the writer whose scripts it plays back as written.

#include "replay/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvellin;

namespace {

// The script as the player hands it out, a line a step: "frame N keys events"
// or "shot FILE".
std::vector<std::string> played(const std::string& text)
{
    const Script script = parse_script(text);
    ScriptPlayer player(script);
    std::vector<std::string> steps;
    // next() must run before anything is read, because frame(), held(), events() and shot()
    // describe the step it has just reached.
    for (ScriptPlayer::Step step; (step = player.next()) != ScriptPlayer::Step::end;) {
        if (step == ScriptPlayer::Step::shot) {
            steps.push_back("shot " + player.shot());
            continue;
        }
        std::string line = "frame " + std::to_string(player.frame()) + " ";
        line += player.held().a ? "a" : "-";
        line += player.held().d ? "d" : "-";
        line += player.held().w ? "w" : "-";
        for (const SDL_Event& event : player.events()) {
            line += ' ';
            // Whatever is not SDL_QUIT is read through the key member of the event union, so this
            // expects key events only.
            line += event.type == SDL_QUIT ? std::string("quit") : key_name(event.key.keysym.sym);
        }
        steps.push_back(line);
    }
    return steps;
}

} // namespace

TEST(ScriptPlayer, HandsOutEveryFrameWithItsKeysEventsAndShots)
{
    // Presses and quit gather in script order and land on the next frame alone, while held keys
    // last for the whole run. A shot falls between frames without taking a number.
    const std::vector<std::string> expected = {
        "frame 1 --- return",
        "frame 2 -d-",
        "frame 3 -d-",
        "shot after two.png",
        "frame 4 ad- s space quit",
        "shot end.png",
    };
    EXPECT_EQ(played("press return\nframes 1\nhold d\nframes 2\nshot after two.png\n"
                     "press s\nhold d a\npress space\nquit\nframes 1\nshot end.png\n"),
              expected);
    EXPECT_TRUE(played("# nothing to play\nhold w\npress s\n").empty()) << "events with no frame after them";
}

TEST(ScriptWriter, WritesWhatThePlayerPlaysBack)
{
    ScriptWriter writer;
    writer.comment("a route");
    writer.frames({}, 1, {SDLK_RETURN});
    writer.frames({false, true, false}, 6);
    // Same keys and no events, so this run joins the one before it: 6 + 6 gives "frames 12".
    writer.frames({false, true, false}, 6);
    // The event must land on the first of these three frames, so a new run starts and "hold d" is
    // written again.
    writer.frames({false, true, false}, 3, {SDLK_s});
    writer.frames({true, false, true}, 2);
    const std::string text = writer.text();
    EXPECT_EQ(text, "# a route\npress return\nframes 1\nhold d\nframes 12\nhold d\npress s\nframes 3\nhold a w\nframes 2\n");
    std::vector<std::string> steps = played(text);
    // 1 + 12 + 3 + 2 frames and no shots, so steps[i] is frame i + 1.
    ASSERT_EQ(steps.size(), 18u);
    EXPECT_EQ(steps[0], "frame 1 --- return");
    EXPECT_EQ(steps[12], "frame 13 -d-");
    EXPECT_EQ(steps[13], "frame 14 -d- s");
    EXPECT_EQ(steps[17], "frame 18 a-w");
}

TEST(ParseScript, AShotsFileNameStaysUnderTheShotsFolder)
{
    // A leading slash or a path component that is exactly ".." is refused, even where
    // "day/../one.png" would end up inside the folder. Dots within a longer name, as in "..b", are
    // fine.
    struct Case {
        const char* file;
        bool taken;
    } cases[] = {
        {"day/one.png", true},     {"..dots..png", true},   {"a/..b/c..", true},      {"./one.png", true},
        {"/tmp/one.png", false},   {"../one.png", false},   {"day/../one.png", false}, {"day/..", false},
        {"//one.png", false},      {"..", false},
    };
    for (const Case& c : cases) {
        std::string text = std::string("frames 1\nshot ") + c.file + "\n";
        if (c.taken) {
            EXPECT_EQ(parse_script(text).files, std::vector<std::string>{c.file});
            EXPECT_EQ(parse_script(text).shot_lines, std::vector<long>{2});
        } else {
            // The parser itself throws, so a bad name stops the script before a frame is played.
            EXPECT_THROW(parse_script(text), ScriptError) << c.file;
        }
    }
}
