// SPDX-License-Identifier: MIT
#pragma once
// How many images each animation of the level's things has. The simulation
// counts an animation's frames by this table alone, so that it steps without
// a single image decoded; the art is checked against it when it is loaded.

#include <string_view>
#include <vector>

namespace orvellin {

struct Animation {
    std::string_view sprite;
    std::string_view action;
    int images;
};

// Every animation a thing of the simulation can show.
const std::vector<Animation>& animations();
// Its place in animations(), or -1.
int animation_index(std::string_view sprite, std::string_view action);

}  // namespace orvellin
