// SPDX-License-Identifier: MIT
#include "support.h"

namespace orvellin {

Sim::Sim(const std::string& level)
{
    auto [width, height] = load_map_text(world, level, "level");
    camera = std::make_unique<Camera>(width, height);
}

void Sim::step(int frames)
{
    for (int i = 0; i < frames; ++i)
        update_world(world, *camera, keys);
}

Block& Sim::place(const std::string& kind, int x, int y)
{
    return *world.place_block(kind, x, y);
}

} // namespace orvellin
