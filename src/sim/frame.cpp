// SPDX-License-Identifier: MIT
#include "sim/frame.h"

#include "sim/rules.h"

namespace orvellin {

namespace {

PauseChoice moved(PauseChoice choice, int by)
{
    return static_cast<PauseChoice>((static_cast<int>(choice) + by + PAUSE_CHOICES) % PAUSE_CHOICES);
}

// True when the choice is the restart, which the caller carries out.
bool choose(State& state)
{
    switch (state.controls.choice) {
    case PauseChoice::resume: state.screen = ScreenState::game; break;
    case PauseChoice::restart: state.screen = ScreenState::game; return true;
    case PauseChoice::music: state.controls.music_on = !state.controls.music_on; break;
    case PauseChoice::quit: state.run = false; break;
    }
    return false;
}

bool pause_menu(const Press& press, State& state)
{
    if (press.pause)
        state.screen = ScreenState::game;
    else if (press.menu_up)
        state.controls.choice = moved(state.controls.choice, -1);
    else if (press.menu_down)
        state.controls.choice = moved(state.controls.choice, 1);
    else if (press.choose)
        return choose(state);
    return false;
}

// True when the press chose the pause menu's restart.
bool take_press(const Level& level, State& state, const Press& press)
{
    if (press.quit)
        state.run = false;
    if (press.music) {
        state.controls.music_on = !state.controls.music_on;
        return false;
    }
    if (state.screen == ScreenState::pause)
        return pause_menu(press, state);
    if (state.screen == ScreenState::game && press.pause) {
        state.screen = ScreenState::pause;
        state.controls.choice = PauseChoice::resume;
        return false;
    }
    if (press.key) {
        if (state.screen == ScreenState::start)
            state.screen = ScreenState::game;
        else if (state.screen == ScreenState::end && state.end_frames >= END_SCREEN_GRACE)
            state.run = false;
    }
    handle_input(level, state, press, state.screen == ScreenState::game);
    return false;
}

}  // namespace

int take_presses(const Level& level, State& state, const Presses& presses)
{
    int restarts = 0;
    for (const Press& press : presses)
        if (take_press(level, state, press)) {
            // Before the next press, which acts on the level put back.
            put_back(level, state);
            ++restarts;
        }
    return restarts;
}

bool finish_frame(const Level& level, State& state, const HeldKeys& held)
{
    if (state.screen == ScreenState::end) {
        ++state.end_frames;
        return false;
    }
    if (state.screen != ScreenState::game)
        return false;
    update_world(level, state, held);
    if (reached_princess(level, state)) {
        state.screen = ScreenState::end;
        state.end_frames = 1;
        return true;
    }
    // Every lying gift ticks, seen or not: its animation is part of the state.
    ++state.gift_ticks;
    return false;
}

bool step(const Level& level, State& state, const FrameInput& input)
{
    take_presses(level, state, input.presses);
    return finish_frame(level, state, input.held);
}

}  // namespace orvellin
