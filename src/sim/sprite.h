// SPDX-License-Identifier: MIT
#pragma once
// The animation state of one drawn thing: which animation it shows, which of
// its images now, and for how many ticks each.

#include <string>
#include <utility>

namespace orvellin {

class Sprite {
public:
    explicit Sprite(std::string name_) : name(std::move(name_)) {}

    // Set through the constructor and change(), which keep animation() in step.
    std::string name;
    std::string action = "idle";
    int frame = 0;
    // (tick counter, delay): ticks since the last advance, ticks per image.
    std::pair<int, int> timer{0, 8};
    bool flip = false;

    // One tick; every `delay` ticks the next image of the action is shown.
    // Inline: every lying gift ticks every frame, and most ticks only count.
    void update()
    {
        if (++timer.first >= timer.second)
            advance();
    }
    // Switching to another action starts at its first image but keeps the
    // tick counter, so that image lasts only the ticks the counter lacks.
    void change(const std::string& new_action);
    // The place of (name, action) in the animation table. Looked up once,
    // when the action is set, not on every tick and draw: with thousands of
    // walls the look-ups were most of a frame. Throws std::logic_error for a
    // sprite the table does not know.
    int animation() const;
    int frame_count() const;

private:
    void advance();

    mutable int animation_ = -1;
};

}  // namespace orvellin
