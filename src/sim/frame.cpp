// SPDX-License-Identifier: MIT
#include "sim/frame.h"

#include "sim/rules.h"

namespace orvellin {

const char* state_name(ScreenState state)
{
    switch (state) {
    case ScreenState::start: return "start";
    case ScreenState::game: return "game";
    case ScreenState::end: return "end";
    }
    return "?";
}

bool step_frame(World& world, Camera& camera, ScreenState& state, bool& run, long end_frames,
                const std::vector<SDL_Event>& events)
{
    for (const SDL_Event& event : events) {
        if (event.type == SDL_QUIT)
            run = false;
        if (event.type == SDL_KEYDOWN) {
            if (state == ScreenState::start)
                state = ScreenState::game;
            else if (state == ScreenState::end && end_frames >= END_SCREEN_GRACE)
                run = false;
        }
        handle_input(world, event, state == ScreenState::game);
    }

    if (state != ScreenState::game)
        return false;
    update_world(world, camera);
    if (reached_princess(world)) {
        state = ScreenState::end;
        return true;
    }
    // Every lying gift ticks, seen or not: its animation is part of the state.
    for (LyingGift& gift : world.lying_gifts)
        gift.sprite.update();
    return false;
}

} // namespace orvellin
