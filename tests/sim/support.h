// SPDX-License-Identifier: MIT
#pragma once
// Shared pieces of the simulation's tests: a world built from a level text
// with scripted held keys, stepped by the game's own rules, with no window.

#include "core/error.h"
#include "sim/entities.h"
#include "sim/events.h"
#include "sim/frame.h"
#include "sim/level.h"
#include "sim/rules.h"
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
    // A block placed as a set-down places it: appended to the three lists.
    Block& place(const std::string& kind, int x, int y);

    World world;
    std::unique_ptr<Camera> camera;
    HeldKeys keys;
};

inline SDL_Event key_down(SDL_Keycode key)
{
    return key_press_event(key);
}

} // namespace orvellin

using namespace orvellin;
