// SPDX-License-Identifier: MIT
#pragma once
// The measures everything in a level is laid out in, in pixels.

namespace orvellin {

// The side of one level tile.
constexpr int TILE = 64;

// The window, and so the view the camera shows of the level.
constexpr int WIDTH = 960;
constexpr int HEIGHT = 640;
// Where the panels under the view begin: the level drawn below this row of
// the window is hidden behind them.
constexpr int PANEL_TOP = 516;

}  // namespace orvellin
