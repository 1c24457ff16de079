// SPDX-License-Identifier: MIT
#include "core/rect.h"

#include <cmath>
#include <limits>

namespace orvellin {

bool PixelRect::overlaps(const PixelRect& o) const
{
    if (w == 0 || h == 0 || o.w == 0 || o.h == 0)
        return false;
    return left() < o.right() && o.left() < right() && top() < o.bottom() && o.top() < bottom();
}

int32_t PixelRect::cut_toward_zero(double v)
{
    // Leave room below the limit so that adding a body's height to its top
    // (bottom, centres) cannot overflow either.
    constexpr double limit = std::numeric_limits<int32_t>::max() / 2;
    if (std::isnan(v))
        return 0;
    if (v >= limit)
        return static_cast<int32_t>(limit);
    if (v <= -limit)
        return static_cast<int32_t>(-limit);
    return static_cast<int32_t>(v);
}

}  // namespace orvellin
