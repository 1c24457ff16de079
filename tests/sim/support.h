// SPDX-License-Identifier: MIT
#pragma once
// Shared pieces of the simulation's tests: a world built from a level text
// with scripted held keys, stepped by the game's own rules, with no window.

#include "core/error.h"
#include "sim/entities.h"
#include "sim/frame.h"
#include "sim/frame_input.h"
#include "sim/level.h"
#include "sim/rules.h"
#include "sim/session.h"
#include "sim/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvellin {

// A level built from text, stepped by the game's own simulation step.
struct Sim {
    explicit Sim(const std::string& level);
    Sim(const Sim&) = delete;

    void step(int frames = 1);
    Knight& knight() { return state.knight; }
    // A block placed as a set-down places it. Room is kept for a few dozen,
    // so that a test may hold on to each one it places.
    Block& place(const std::string& kind, int x, int y);

    // The kinds of the gifts still lying in the level, in the level's order.
    std::vector<std::string> lying() const;

    Level level;
    State state;
    HeldKeys keys;
};

// The place in the gift table of a kind, which the state keeps.
inline int kind(const char* name)
{
    return gift_index(name);
}

// The presses the game's keys make, in the game's terms, as the keyboard's
// reading hands them over (its own tests hold it to these).
namespace presses {
constexpr Press S{.key = true, .give = true, .menu_down = true};  // the down arrow too
constexpr Press UP{.key = true, .menu_up = true};                 // W too
constexpr Press RETURN{.key = true, .choose = true};              // Space too
constexpr Press P{.key = true, .pause = true};                    // Escape too
constexpr Press M{.key = true, .music = true};
constexpr Press L{.key = true, .levels = true};
constexpr Press OTHER{.key = true};  // any key that means nothing more: D, say
}  // namespace presses

} // namespace orvellin

using namespace orvellin;
