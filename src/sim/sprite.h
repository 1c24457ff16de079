// SPDX-License-Identifier: MIT
#pragma once
// The animation state of one drawn thing: which animation it shows, which of
// its images now, and for how many ticks each. A plain value: the animation
// is its place in the table, not a name, so that a game's state copies and
// compares without a single text.

#include <cstdint>
#include <string_view>
#include <utility>

namespace orvellin {

class Sprite {
public:
    // The thing's "idle" animation. Throws std::logic_error for a name the
    // table does not know.
    explicit Sprite(std::string_view name);

    // Which image of the animation shows now.
    int frame = 0;
    // (tick counter, delay): ticks since the last advance, ticks per image.
    std::pair<int, int> timer{0, 8};
    bool flip = false;

    // One tick; every `delay` ticks the next image of the action is shown.
    // Inline: most ticks only count.
    void update()
    {
        if (++timer.first >= timer.second)
            advance();
    }
    // Switching to another action starts at its first image but keeps the
    // tick counter, so that image lasts only the ticks the counter lacks.
    // Throws std::logic_error for an action the thing does not have.
    void change(std::string_view new_action);
    // The place of (name, action) in the animation table.
    int animation() const { return animation_; }
    int frame_count() const;
    std::string_view name() const;
    std::string_view action() const;

    bool operator==(const Sprite&) const = default;

private:
    void advance();

    int16_t animation_ = 0;
};

}  // namespace orvellin
