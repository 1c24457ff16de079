// SPDX-License-Identifier: MIT
#include "sim/camera.h"

#include <algorithm>

namespace orvellin {

// Turns the target's centre into the view's top-left corner; the outer max lets 0 win.
void Camera::update(const PixelRect& target)
{
    x = target.centerx() - WIDTH / 2;
    y = target.centery() - HEIGHT / 2;
    x = std::max(0, std::min(x, width - WIDTH));
    y = std::max(0, std::min(y, height - HEIGHT));
}

}  // namespace orvellin
