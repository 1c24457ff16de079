// SPDX-License-Identifier: MIT
#pragma once
// The trace: the state of the game after a frame, one JSON object a line.

#include "app/game.h"

#include <nlohmann/json.hpp>

#include <string>

namespace orvellin {

// One trace line (without the line end) for the frame just presented.
std::string trace_line(const Game& game, long frame);

// One line of JSON, items separated by ", " and keys by ": ", as the
// trace has always been written.
std::string trace_text(const nlohmann::ordered_json& value);

}  // namespace orvellin
