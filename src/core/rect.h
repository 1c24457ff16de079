// SPDX-License-Identifier: MIT
#pragma once
// Whole-pixel rectangle on which all placement, collision and drawing rest.
//
// Two rules shape every motion in the game: a real value stored in a
// coordinate is cut toward zero (so a resting body with 0.8 px of speed does
// not move, and a rising one moves a pixel further than its speed's whole
// part), and rectangles collide only with a positive area of overlap, so
// bodies that merely touch are free.

#include <cstdint>

namespace orvellin {

struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

    PixelRect() = default;
    PixelRect(int32_t x_, int32_t y_, int32_t w_, int32_t h_) : x(x_), y(y_), w(w_), h(h_) {}

    int32_t left() const { return x; }
    int32_t top() const { return y; }
    int32_t right() const { return x + w; }
    int32_t bottom() const { return y + h; }
    int32_t centerx() const { return x + w / 2; }
    int32_t centery() const { return y + h / 2; }

    void set_left(int32_t v) { x = v; }
    void set_top(int32_t v) { y = v; }
    void set_right(int32_t v) { x = v - w; }
    void set_bottom(int32_t v) { y = v - h; }
    // Vertical moves add a real speed to the top; the sum is cut toward zero.
    void set_top(double v) { y = cut_toward_zero(v); }

    bool overlaps(const PixelRect& o) const;
    PixelRect moved(int32_t dx, int32_t dy) const { return {x + dx, y + dy, w, h}; }

    // The usual double-to-integer conversion, except that values beyond the
    // 32-bit range (a body falling without end out of an open level) stop
    // at the range's edge instead of being undefined.
    static int32_t cut_toward_zero(double v);

    bool operator==(const PixelRect&) const = default;
};

}  // namespace orvellin
