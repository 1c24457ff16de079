// SPDX-License-Identifier: MIT
#pragma once
// The solver tests' way to play a level: the simulation alone, fed by the
// one script player, with no window and no images, as the solver plays it.

#include "sim/frame_input.h"
#include "sim/session.h"

#include <string>
#include <vector>

namespace orvellin::testing {

std::string read_file(const std::string& path);

// One frame of a script: the keys held and the presses made in it.
using Frame = FrameInput;

// Every frame a script runs, as ScriptPlayer hands them out.
std::vector<Frame> frames_of(const std::string& script_text);

// A level from its text, stepped a frame at a time from the title screen.
struct Playing {
    explicit Playing(const std::string& level) : session(level, "level.txt") {}
    void frame(const Frame& f)
    {
        session.step(f);
    }
    State& state() { return session.state(); }
    const Level& level() const { return session.level(); }

    Session session;
};

}  // namespace orvellin::testing
