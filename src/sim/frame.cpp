// SPDX-License-Identifier: MIT
#include "sim/frame.h"

#include "sim/rules.h"

#include <algorithm>

namespace orvellin {

namespace {

// Plays one frame in two halves: the presses in order, then the world's step and the end test.
// Each press is routed by the screen showing at that moment, so one press can change what the next
// one means. Changes within the state are made here, while a Turn hands the caller what goes
// beyond it; take_presses itself carries out only the restart.
PauseChoice moved(PauseChoice choice, int by)
{
    // Adding the count keeps the remainder from going negative: up from 0 among n choices gives (0
    // - 1 + n) % n = n - 1, the last.
    return static_cast<PauseChoice>((static_cast<int>(choice) + by + PAUSE_CHOICES) % PAUSE_CHOICES);
}

Turn choose(State& state)
{
    switch (state.controls.choice) {
    case PauseChoice::resume: state.screen = ScreenState::game; break;
    case PauseChoice::restart: state.screen = ScreenState::game; return Turn::restart;
    case PauseChoice::music: state.controls.music_on = !state.controls.music_on; break;
    case PauseChoice::speed: state.controls.speed = next_speed(state.controls.speed); break;
    case PauseChoice::motion: state.controls.reduced_motion = !state.controls.reduced_motion; break;
    case PauseChoice::controls: break;
    case PauseChoice::quit: state.run = false; break;
    }
    return Turn::none;
}

Turn pause_menu(const Press& press, State& state)
{
    if (press.pause)
        state.screen = ScreenState::game;
    else if (press.menu_up)
        state.controls.choice = moved(state.controls.choice, -1);
    else if (press.menu_down)
        state.controls.choice = moved(state.controls.choice, 1);
    else if (press.choose)
        return choose(state);
    return Turn::none;
}

// The list keeps its highlight where it is at either end: a long list read
// from the top should not jump to its bottom.
Turn level_list(const Press& press, State& state)
{
    ListPlace& list = state.list;
    if (press.pause)
        return Turn::leave_list;
    if (press.menu_up)
        list.choice = std::max(0, list.choice - 1);
    else if (press.menu_down)
        list.choice = std::min(list.count - 1, list.choice + 1);
    else if (press.choose)
        return Turn::play_listed;
    return Turn::none;
}

Turn leave_title_or_end(State& state, const Press& press)
{
    if (state.screen == ScreenState::start) {
        // Opening the list needs at least one level, because level_list clamps to count - 1 and a
        // count of 0 would let the choice become -1. With no levels this press starts the game
        // like any other key.
        if (press.levels && state.list.count > 0)
            state.screen = ScreenState::levels;
        else
            state.screen = ScreenState::game;
    } else if (state.screen == ScreenState::end && state.end_frames >= END_SCREEN_GRACE) {
        if (state.list.picked)
            return Turn::back_to_list;
        state.run = false;
    }
    return Turn::none;
}

}  // namespace

Turn take_press(const Level& level, State& state, const Press& press)
{
    // Does not return, so whatever else the same press means is still carried out.
    if (press.quit)
        state.run = false;
    if (press.music) {
        state.controls.music_on = !state.controls.music_on;
        return Turn::none;
    }
    if (state.screen == ScreenState::pause)
        return pause_menu(press, state);
    if (state.screen == ScreenState::levels)
        return level_list(press, state);
    if (state.screen == ScreenState::game && press.pause) {
        state.screen = ScreenState::pause;
        state.controls.choice = PauseChoice::resume;
        return Turn::none;
    }
    Turn turn = Turn::none;
    if (press.key)
        turn = leave_title_or_end(state, press);
    // The screen is read again here, after leave_title_or_end may have changed it, so the press
    // that leaves the title is already passed on as one made in play.
    handle_input(level, state, press, state.screen == ScreenState::game);
    return turn;
}

int take_presses(const Level& level, State& state, const Presses& presses)
{
    int restarts = 0;
    for (const Press& press : presses)
        if (take_press(level, state, press) == Turn::restart) {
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
        // Counts this frame as the first. Presses are taken before the count grows, so the nth
        // frame after this one sees n, and with a grace of 60 a key is first accepted on the 60th.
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
