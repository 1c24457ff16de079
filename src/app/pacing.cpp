// SPDX-License-Identifier: MIT
#include "app/pacing.h"

#include "sim/frame.h"

#include <thread>

namespace orvellin {

void wait_for_next_frame(FrameClock& clock, int speed)
{
    using namespace std::chrono;
    speed = speed > 0 ? speed : 100;
    const auto due = [&clock, speed](long n) {
        return clock.start + duration_cast<steady_clock::duration>(nanoseconds(n * 100'000'000'000LL / (FPS * speed)));
    };
    const auto now = steady_clock::now();
    if (clock.start == steady_clock::time_point{} || clock.speed != speed) {
        clock.start = now;
        clock.frames = 0;
        clock.speed = speed;
    } else if (now > due(clock.frames + 1) + (due(1) - due(0))) {
        // So late that the frames it missed are let go: the next one starts
        // now, and the count with it.
        clock.start = now;
        clock.frames = 0;
        return;
    }
    ++clock.frames;
    // A sleep, not a spin: the kernel wakes us within a fraction of a
    // millisecond, and the title screen costs next to nothing.
    std::this_thread::sleep_until(due(clock.frames));
}

}  // namespace orvellin
