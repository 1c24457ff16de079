// SPDX-License-Identifier: MIT
#pragma once
// Shared pieces of the tests: a headless window with the game's images
// loaded, and a world built from a level text with scripted held keys.

#include "entities.h"
#include "main.h"
#include "world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Registered once per test program: SDL under the dummy drivers, a hidden
// window, and the registry filled from data/ (the working directory).
class GraphicsEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static SDL_Window* window;
};

// A level built from text, stepped by the game's own simulation step.
struct Sim {
    explicit Sim(const std::string& level);
    Sim(const Sim&) = delete;

    void step(int frames = 1);
    Player& knight() { return *world.player; }
    // A block placed as a set-down places it: appended to the three lists.
    Gift& place(const std::string& kind, int x, int y);

    World world;
    std::unique_ptr<Camera> camera;
    HeldKeys keys;
};

SDL_Event key_down(SDL_Keycode key);
