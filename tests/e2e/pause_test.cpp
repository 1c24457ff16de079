// SPDX-License-Identifier: MIT
// The pause, its menu and the music key, played end to end through
// orvellin-replay on small levels.

#include "e2e_support.h"

namespace {

std::vector<nlohmann::json> play(const std::string& level, const std::string& script)
{
    Replay r(fixture(level), script);
    r.play();
    EXPECT_EQ(r.result.status, 0) << r.result.err;
    return r.trace;
}

// A frame as the world and the screen stand, without its number and state.
nlohmann::json world_of(nlohmann::json frame)
{
    frame.erase("frame");
    frame.erase("state");
    return frame;
}

std::string state_of(const nlohmann::json& frame)
{
    return frame.at("state").get<std::string>();
}

} // namespace

TEST(Pause, StopsTheWorldAndResumesExactlyWhereItStopped)
{
    // Keys held while paused move nothing; the pause key itself resumes, as
    // does the menu's first line.
    for (const char* resume : {"press escape\n", "press p\n", "press return\n", "press space\n"}) {
        SCOPED_TRACE(resume);
        const auto paused = play("gift_far_from_princess.txt", "press s\nhold d w\nframes 20\npress escape\nhold a w\n"
                                                               "frames 30\nhold d w\n" +
                                                                   std::string(resume) + "frames 40\n");
        const auto straight = play("gift_far_from_princess.txt", "press s\nhold d w\nframes 60\n");
        ASSERT_EQ(paused.size(), 90u);
        ASSERT_EQ(straight.size(), 60u);
        for (size_t i = 0; i < 20; ++i)
            EXPECT_EQ(paused[i], straight[i]) << "frame " << i + 1;
        for (size_t i = 20; i < 50; ++i) {
            EXPECT_EQ(state_of(paused[i]), "pause") << "frame " << i + 1;
            EXPECT_EQ(world_of(paused[i]), world_of(paused[19])) << "frame " << i + 1;
        }
        for (size_t i = 50; i < 90; ++i) {
            EXPECT_EQ(state_of(paused[i]), "game") << "frame " << i + 1;
            EXPECT_EQ(world_of(paused[i]), world_of(straight[i - 30])) << "frame " << i + 1;
        }
    }
}

TEST(Pause, RestartGivesTheTraceOfAFreshStart)
{
    // The gift taken and the knight walked off, then the menu's second line:
    // from there on the trace is a fresh game's, frame for frame.
    const auto restarted = play("gift_far_from_princess.txt", "press s\nhold d w\nframes 40\npress p\nframes 5\n"
                                                              "press down\nframes 3\npress return\nframes 50\n");
    const auto fresh = play("gift_far_from_princess.txt", "hold d w\npress return\nframes 50\n");
    ASSERT_EQ(restarted.size(), 98u);
    ASSERT_EQ(fresh.size(), 50u);
    ASSERT_FALSE(restarted[39].at("player").at("carrying").is_null()) << "the gift was taken before the restart";
    for (size_t i = 40; i < 48; ++i)
        EXPECT_EQ(state_of(restarted[i]), "pause") << "frame " << i + 1;
    for (size_t i = 48; i < 98; ++i) {
        EXPECT_EQ(state_of(restarted[i]), "game") << "frame " << i + 1;
        EXPECT_EQ(world_of(restarted[i]), world_of(fresh[i - 48])) << "frame " << i + 1;
    }
}

TEST(Pause, TheMenuMovesWrapsAndQuits)
{
    struct Case {
        const char* keys;  // pressed in the pause, in one frame
        const char* state; // after them
        bool run;
    };
    const Case cases[] = {
        {"press up\npress return\n", "pause", false},             // up from the top wraps to quit
        {"press w\npress return\n", "pause", false},              // W's place moves up as well
        {"press s\npress s\npress s\npress s\npress s\npress s\npress space\n", "pause", false},
        {"press down\npress down\npress return\n", "pause", true}, // the music line stays in the menu
        {"press s\npress s\npress s\npress s\npress s\npress s\npress s\npress return\n", "game", true}, // round to resume
        {"press d\npress a\npress m\n", "pause", true},            // other keys choose nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto trace = play("gift_far_from_princess.txt", "press return\nframes 5\npress escape\nframes 2\n" +
                                                                  std::string(c.keys) + "frames 2\n");
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(state_of(trace.back()), c.state);
        EXPECT_EQ(trace.back().at("run").get<bool>(), c.run);
        EXPECT_EQ(trace.size(), c.run ? 9u : 8u) << "the replay ends with the frame that quit";
    }
}

TEST(MusicKey, ChangesNothingOfTheGameAndStartsNothingOnTheTitle)
{
    const auto with_m = play("walk_to_princess.txt", "press m\nframes 3\npress m\nframes 2\npress return\nhold d\n"
                                                     "frames 10\npress m\nframes 10\n");
    const auto without = play("walk_to_princess.txt", "frames 5\npress return\nhold d\nframes 20\n");
    ASSERT_EQ(with_m.size(), without.size());
    EXPECT_EQ(state_of(with_m[4]), "start") << "M is no key to leave the title";
    for (size_t i = 0; i < with_m.size(); ++i)
        EXPECT_EQ(with_m[i], without[i]) << "frame " << i + 1;
}

TEST(Pause, TheTitleAndTheEndKnowNoPause)
{
    // Escape leaves the title like any key; the end screen takes P and
    // Escape as any key once its grace is over.
    const auto trace = play("walk_to_princess.txt", "press escape\nhold d\nframes 200\npress p\nframes 3\n");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(state_of(trace[0]), "game");
    EXPECT_EQ(state_of(trace.back()), "end");
    EXPECT_FALSE(trace.back().at("run").get<bool>());
}

TEST(Refusal, TheBadgeShakesHerBoxSaysWhyForASecondAndTheRulesStayTheSame)
{
    // Far from the princess the carried gift may not be set down.
    const std::string start = "press s\nframes 5\n";
    Replay refused(fixture("gift_far_from_princess.txt"),
                   start + "press s\nframes 1\nshot shaking.png\nframes 60\nshot after.png\n");
    Replay still(fixture("gift_far_from_princess.txt"), start + "frames 1\nshot shaking.png\nframes 60\nshot after.png\n");
    refused.play();
    still.play();
    ASSERT_EQ(refused.result.status, 0) << refused.result.err;
    ASSERT_EQ(refused.trace.size(), 66u);
    ASSERT_EQ(still.trace.size(), 66u);
    for (size_t i = 0; i < refused.trace.size(); ++i) {
        nlohmann::json game = refused.trace[i], without = still.trace[i];
        const auto texts = game.at("texts");
        game.erase("texts");
        without.erase("texts");
        EXPECT_EQ(game, without) << "the refusal changes nothing of the game, frame " << i + 1;
        // From the refused frame (the sixth) for a second: why, in her box.
        const bool says = texts.size() == 4 && texts[2].at("text") == "Princess:" &&
            texts[3].at("text") == "Come closer to the princess";
        EXPECT_EQ(says, i >= 5 && i < 65) << "frame " << i + 1;
    }
    EXPECT_NE(read_file(refused.dir.path + "/shaking.png"), read_file(still.dir.path + "/shaking.png"));
    EXPECT_EQ(read_file(refused.dir.path + "/after.png"), read_file(still.dir.path + "/after.png"))
        << "a second on, the badge is still again and her box empty";
}

TEST(StillScreens, TheTitleAndThePauseLeftAloneKeepTheirPictureAndAKeyShowsAtOnce)
{
    // The still screens are drawn only when something may have changed them:
    // left alone they must look as they did, and a key that changes them must
    // show on its own frame, as if drawn afresh.
    const std::string level = "gift_far_from_princess.txt";
    Replay still(fixture(level), "frames 1\nshot title1.png\nframes 30\nshot title2.png\n"
                                 "press return\nframes 5\npress escape\nframes 1\nshot pause1.png\nframes 30\n"
                                 "shot pause2.png\npress down\nframes 1\nshot moved1.png\nframes 20\nshot moved2.png\n");
    Replay fresh(fixture(level), "press return\nframes 5\npress escape\nframes 1\npress down\nframes 1\nshot moved.png\n");
    still.play();
    fresh.play();
    ASSERT_EQ(still.result.status, 0) << still.result.err;
    ASSERT_EQ(fresh.result.status, 0) << fresh.result.err;
    const auto picture = [](const Replay& r, const std::string& name) { return read_file(r.dir.path + "/" + name); };
    EXPECT_EQ(picture(still, "title1.png"), picture(still, "title2.png"));
    EXPECT_EQ(picture(still, "pause1.png"), picture(still, "pause2.png"));
    EXPECT_NE(picture(still, "pause2.png"), picture(still, "moved1.png")) << "the menu's move shows at once";
    EXPECT_EQ(picture(still, "moved1.png"), picture(still, "moved2.png"));
    EXPECT_EQ(picture(still, "moved1.png"), picture(fresh, "moved.png"));
}
