// SPDX-License-Identifier: MIT
// The browser's frame clock, tested natively: it is plain arithmetic.
#include "../web/frame_steps.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Frames run over `seconds` of callbacks every `interval_ms`, with an
// alternating jitter of `jitter_ms`.
long frames_over(double interval_ms, double seconds, double jitter_ms = 0)
{
    FrameSteps steps;
    long frames = 0;
    long callbacks = static_cast<long>(seconds * 1000 / interval_ms);
    for (long i = 0; i <= callbacks; ++i)
        frames += steps.due(1000 + i * interval_ms + (i % 2 ? jitter_ms : -jitter_ms));
    return frames;
}

TEST(FrameSteps, SixtyFramesPerSecondOnAnyDisplay)
{
    struct Case {
        double hz, jitter_ms;
    };
    for (Case c : {Case{60, 0}, {60, 1.5}, {144, 0}, {144, 1}, {30, 0}, {75, 0.5}, {240, 0}}) {
        long frames = frames_over(1000 / c.hz, 10, c.jitter_ms);
        EXPECT_NEAR(frames, 601, 2) << c.hz << " Hz, jitter " << c.jitter_ms;
    }
}

TEST(FrameSteps, JitteryRefreshRunsOneFrameEachNotZeroAndTwo)
{
    FrameSteps steps;
    steps.due(0);
    for (int i = 1; i < 200; ++i)
        EXPECT_EQ(steps.due(i * 1000.0 / 60 + (i % 2 ? 1.2 : -1.2)), 1) << "callback " << i;
}

TEST(FrameSteps, StallRunsAFewFramesThenKeepsTheRate)
{
    FrameSteps steps;
    steps.due(0);
    EXPECT_EQ(steps.due(2000), FrameSteps::MOST);  // two seconds in the background
    long frames = 0;
    for (int i = 1; i <= 60; ++i)
        frames += steps.due(2000 + i * 1000.0 / 60);
    EXPECT_EQ(frames, 60);
}

TEST(FrameSteps, ClockGoingBackRunsNothing)
{
    FrameSteps steps;
    steps.due(500);
    EXPECT_EQ(steps.due(400), 0);
    EXPECT_EQ(steps.due(400 + 1000.0 / 60), 1);
}

TEST(FrameSteps, AnyDebtRunsAtMostAFewFramesAndTheClockGoesOn)
{
    // Times as a replay at any speed, or a broken clock, can give them.
    const double huge[] = {1e12, 1e300, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity()};
    for (double now : huge) {
        FrameSteps steps;
        steps.due(0);
        EXPECT_EQ(steps.due(now), FrameSteps::MOST) << now;
        EXPECT_GE(steps.due(now), 0) << now;
    }
    // A speed far beyond the cap runs the cap's frames on every callback.
    FrameSteps fast;
    fast.frames_per_second = 60 * 1e9;
    fast.due(0);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(fast.due(i * 1000.0 / 60), FrameSteps::MOST) << "callback " << i;
}

} // namespace
