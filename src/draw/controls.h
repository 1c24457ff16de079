// SPDX-License-Identifier: MIT
#pragma once
// The controls page's picture: each action and its keys, the chosen line
// marked, and a line at the foot saying what the page waits for.

#include "draw/screen.h"
#include "draw/text.h"

#include <string>
#include <vector>

namespace orvellin {

constexpr const char* CONTROLS_TITLE_TEXT = "Controls";

struct ControlsRow {
    std::string action;
    std::string keys;
};

// `rows`: the first `chosen_rows` can be chosen, `choice` is; `foot` says
// what the page waits for, or how it is moved.
void draw_controls(Screen& screen, const Fonts& fonts, const std::vector<ControlsRow>& rows, int chosen_rows,
                   int choice, const std::string& foot);

}  // namespace orvellin
