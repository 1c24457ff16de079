// SPDX-License-Identifier: MIT
#pragma once
// Shared pieces of the drawing's tests: a hidden window under SDL's dummy
// video driver with the game's images loaded from data/ (the working
// directory), and the levels of the simulation's tests.

#include "../sim/support.h"

#include "core/error.h"
#include "core/resources.h"
#include "draw/hud.h"
#include "draw/images.h"
#include "draw/scene.h"
#include "draw/screens.h"
#include "draw/text.h"

namespace orvellin {

class GraphicsEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static SDL_Window* window;
};

} // namespace orvellin
