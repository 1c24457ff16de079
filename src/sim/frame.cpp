// SPDX-License-Identifier: MIT
#include "sim/frame.h"

#include "sim/rules.h"

namespace orvellin {

const char* state_name(ScreenState state)
{
    switch (state) {
    case ScreenState::start: return "start";
    case ScreenState::game: return "game";
    case ScreenState::pause: return "pause";
    case ScreenState::end: return "end";
    }
    return "?";
}

namespace {

PauseChoice moved(PauseChoice choice, int by)
{
    return static_cast<PauseChoice>((static_cast<int>(choice) + by + PAUSE_CHOICES) % PAUSE_CHOICES);
}

// True when the choice is the restart, which the caller carries out.
bool choose(ScreenState& state, bool& run, Controls& controls)
{
    switch (controls.choice) {
    case PauseChoice::resume: state = ScreenState::game; break;
    case PauseChoice::restart: state = ScreenState::game; return true;
    case PauseChoice::music: controls.music_on = !controls.music_on; break;
    case PauseChoice::quit: run = false; break;
    }
    return false;
}

bool pause_menu(const Press& press, ScreenState& state, bool& run, Controls& controls)
{
    if (press.pause)
        state = ScreenState::game;
    else if (press.menu_up)
        controls.choice = moved(controls.choice, -1);
    else if (press.menu_down)
        controls.choice = moved(controls.choice, 1);
    else if (press.choose)
        return choose(state, run, controls);
    return false;
}

}  // namespace

bool take_press(World& world, ScreenState& state, bool& run, long end_frames, const Press& press, Controls& controls)
{
    if (press.quit)
        run = false;
    if (press.music) {
        controls.music_on = !controls.music_on;
        return false;
    }
    if (state == ScreenState::pause)
        return pause_menu(press, state, run, controls);
    if (state == ScreenState::game && press.pause) {
        state = ScreenState::pause;
        controls.choice = PauseChoice::resume;
        return false;
    }
    if (press.key) {
        if (state == ScreenState::start)
            state = ScreenState::game;
        else if (state == ScreenState::end && end_frames >= END_SCREEN_GRACE)
            run = false;
    }
    handle_input(world, press, state == ScreenState::game);
    return false;
}

void take_presses(World& world, ScreenState& state, bool& run, long end_frames, const Presses& presses,
                  Controls& controls)
{
    for (const Press& press : presses)
        take_press(world, state, run, end_frames, press, controls);
}

bool end_frame(World& world, Camera& camera, ScreenState& state, const HeldKeys& held)
{
    if (state != ScreenState::game)
        return false;
    update_world(world, camera, held);
    if (reached_princess(world)) {
        state = ScreenState::end;
        return true;
    }
    // Every lying gift ticks, seen or not: its animation is part of the state.
    for (LyingGift& gift : world.lying_gifts)
        gift.sprite.update();
    return false;
}

bool step_frame(World& world, Camera& camera, ScreenState& state, bool& run, long end_frames, const FrameInput& input,
                Controls& controls)
{
    take_presses(world, state, run, end_frames, input.presses, controls);
    return end_frame(world, camera, state, input.held);
}

}  // namespace orvellin
