// SPDX-License-Identifier: MIT
#pragma once
// The animation state of one drawn thing: which registry images it shows,
// which of them now, and for how many ticks each.

#include "graphics.h"

#include <string>
#include <utility>

class Sprite {
public:
    explicit Sprite(std::string name_) : name(std::move(name_)) {}

    // Set through the constructor and change(), which keep frames() in step.
    std::string name;
    std::string action = "idle";
    int frame = 0;
    // (tick counter, delay): ticks since the last advance, ticks per image.
    std::pair<int, int> timer{0, 8};
    bool flip = false;

    // One tick; every `delay` ticks the next image of the action is shown.
    void update();
    // Switching to another action starts at its first image but keeps the
    // tick counter, so that image lasts only the ticks the counter lacks.
    void change(const std::string& new_action);
    const Image& image() const;
    void draw(Screen& screen, int x, int y) const;
    // The images of the current action. Looked up by name once, when the
    // action is set, not on every tick and draw: with thousands of walls the
    // look-ups were most of a frame.
    const std::vector<Image>& frames() const;

private:
    mutable const std::vector<Image>* frames_ = nullptr;
};
