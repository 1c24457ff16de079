// SPDX-License-Identifier: MIT
#pragma once
// The pause screen: the game's view, dimmed, under a short menu. Its lines
// are the menu's, not the game's: they are drawn but not listed with the
// screen's texts, so that what a frame lists while paused is what the paused
// view shows.

#include "draw/hud.h"
#include "draw/scene_index.h"
#include "draw/screen.h"
#include "draw/text.h"
#include "sim/camera.h"
#include "sim/world.h"

#include <string>
#include <vector>

namespace orvellin {

// The menu's lines, top to bottom, as they read: PauseChoice's order, the
// music's line saying its switch.
std::vector<std::string> pause_lines(const Controls& controls);

// The menu over the game as the state holds it (its choice and the music's
// switch), drawn once for each choice and kept while it stands;
// `set_down_here` and `keys` as for draw_world.
void draw_pause(Screen& screen, SceneIndex& scene, const Fonts& fonts, const Level& level, const State& state,
                bool set_down_here, const KeyLabels& keys = key_labels());

}  // namespace orvellin
