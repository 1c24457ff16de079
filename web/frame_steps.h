// SPDX-License-Identifier: MIT
#pragma once
// Browser only: the native loop sleeps until the next frame is due, but a
// page must hand control back to the browser on every display refresh, at
// whatever rate the display runs. This clock turns the time between two
// refresh callbacks into a number of game frames, so that the game keeps its
// 60 frames per second on a 30, 60 or 144 Hz display.

#include <cmath>

struct FrameSteps {
    // At most this many frames in one callback: a stall (a slow frame, a tab
    // in the background) is let go rather than raced through afterwards, so
    // the game slows for a moment and then runs at its own speed again.
    static constexpr int MOST = 4;
    // A refresh that comes this fraction of a frame early still counts: on a
    // 60 Hz display the callbacks jitter around 1/60 s, and without the slack
    // they would alternate between no frame and two.
    static constexpr double SLACK = 0.25;

    double frames_per_second = 60;
    double last_ms = -1;  // the previous callback's time; -1 before the first
    double owed = 0;      // frames due but not yet run, may dip below 0 by SLACK

    // How many frames to run at `now_ms` (the page's clock in milliseconds).
    // The first callback runs one, so the page shows a picture at once.
    int due(double now_ms)
    {
        if (last_ms < 0) {
            last_ms = now_ms;
            return 1;
        }
        double elapsed = now_ms > last_ms ? now_ms - last_ms : 0;
        last_ms = now_ms;
        owed += elapsed * frames_per_second / 1000.0;
        // Compared before it becomes an int: a clock far ahead (or a speed
        // of 1e300) owes more frames than an int holds, and an infinite or
        // undefined debt none at all.
        const double whole = std::floor(owed + SLACK);
        if (!(whole <= MOST)) {
            owed = 0;
            return MOST;
        }
        const int steps = whole > 0 ? static_cast<int>(whole) : 0;
        owed -= steps;
        return steps;
    }
};
