// SPDX-License-Identifier: MIT
#pragma once
// Holding the window's loop to the game's 60 frames a second.

#include <chrono>

namespace orvellin {

// Frame deadlines, 1/60 s apart, counted from a start so that rounding does
// not add up: the n-th frame after `start` is due at start + n / 60 s.
struct FrameClock {
    std::chrono::steady_clock::time_point start{};
    long frames = 0;
    int speed = 100;  // percent of 60 a second the count was started at
};
// Sleeps until the next frame is due, at `speed` percent of 60 frames a
// second. A frame that ran more than a frame late, or a change of speed,
// starts the count again from now: the game slows down, it never catches up.
void wait_for_next_frame(FrameClock& clock, int speed = 100);

}  // namespace orvellin
