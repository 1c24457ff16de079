// SPDX-License-Identifier: MIT
#pragma once
// Shared pieces of the simulation's tests: a world built from a level text
// with scripted held keys, stepped by the game's own rules, with no window.

#include "core/error.h"
#include "sim/entities.h"
#include "sim/frame.h"
#include "sim/input.h"
#include "sim/level.h"
#include "sim/rules.h"
#include "sim/session.h"
#include "sim/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvellin {

// A level built from text, stepped by the game's own simulation step.
struct Sim {
    explicit Sim(const std::string& level);
    Sim(const Sim&) = delete;

    void step(int frames = 1);
    Player& knight() { return *world.player; }
    // A block placed as a set-down places it.
    Block& place(const std::string& kind, int x, int y);

    World world;
    std::unique_ptr<Camera> camera;
    HeldKeys keys;
};

// The presses the game's keys make, in the game's terms, as the keyboard's
// reading hands them over (its own tests hold it to these).
namespace presses {
constexpr Press S{.key = true, .give = true, .menu_down = true};  // the down arrow too
constexpr Press UP{.key = true, .menu_up = true};                 // W too
constexpr Press RETURN{.key = true, .choose = true};              // Space too
constexpr Press P{.key = true, .pause = true};                    // Escape too
constexpr Press M{.key = true, .music = true};
constexpr Press OTHER{.key = true};  // any key that means nothing more: D, say
}  // namespace presses

} // namespace orvellin

using namespace orvellin;
