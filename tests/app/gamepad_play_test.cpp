// SPDX-License-Identifier: MIT
// A gamepad playing the real game (its start-up, frame loop and drawing,
// headless): a virtual pad of SDL's plugged in after the start plays as the
// keys do.

#include "app/game.h"
#include "app/key_events.h"
#include "sim/entities.h"

#include <gtest/gtest.h>

#include <SDL.h>

using namespace orvellin;

namespace {

// Plays the whole game with a virtual SDL pad: a button or stick is set, SDL_GameControllerUpdate
// turns the change into events, and poll_events hands them to run_frame. One test demands that the
// pad bring the knight to the very spot the keys do, then pauses, resumes and unplugs. The other
// walks through the list of levels and starts one. In both, the pad is attached after
// start_gamepads, and a frame has to run before the game has it open.
struct Place {
    int x;
    int y;
    bool operator==(const Place&) const = default;
};

// The position is copied out, so a Place taken earlier still holds the old spot after more frames
// have run.
Place knight_of(const Game& game)
{
    return {game.session->state().knight.rect.x, game.session->state().knight.rect.y};
}

// Where the knight is after `frames` frames of walking right and jumping,
// with the keys held as the game reads the keyboard.
Place walked_with_keys(int frames)
{
    Game game;
    start_game(game);
    // In the order left, right, jump: right and jump stay held for the whole run.
    game.script_held = HeldKeys{false, true, true};
    run_frame(game, {key_press_event(SDLK_SPACE)});
    // Counts from 1 because the frame with Space, which leaves the title, is the first: 90 frames
    // are that one and 89 more.
    for (int i = 1; i < frames; ++i)
        run_frame(game, {});
    return knight_of(game);
}

}  // namespace

TEST(GamepadPlay, APadPluggedInDuringPlayStartsWalksJumpsAndPauses)
{
    constexpr int FRAMES = 90;
    const Place by_keys = walked_with_keys(FRAMES);

    Game game;
    start_game(game);
    // SDL passes a pad's input only to a window with the focus, which the
    // dummy driver's hidden window never has.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    start_gamepads();
    // The pad has every standard axis and button and no hats, so the controller's own button and
    // axis numbers can be used to set it.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // This frame takes the pad's arrival and opens it. Until then there is no controller to get
    // the joystick from.
    run_frame(game, poll_events());
    ASSERT_EQ(game.gamepads.open.size(), 1u);
    SDL_Joystick* pad = SDL_GameControllerGetJoystick(game.gamepads.open[0]);
    // Setting a virtual button only stores its state. The update is what makes SDL compare it with
    // the last one and queue an event.
    auto set = [&](SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
        SDL_GameControllerUpdate();
    };

    EXPECT_EQ(game.session->state().screen, ScreenState::start);
    set(SDL_CONTROLLER_BUTTON_A, true);
    // The stick leans before the first frame runs, so that frame has the press, the walk and the
    // jump together, as the first frame with keys has.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_GameControllerUpdate();
    run_frame(game, poll_events());
    EXPECT_EQ(game.session->state().screen, ScreenState::game) << "the south button leaves the title";
    const Place start = knight_of(game);
    // The frame that left the title was the first of the 90, so both runs last equally long.
    for (int i = 1; i < FRAMES; ++i)
        run_frame(game, poll_events());
    // Guards the next check: two knights that never moved would also stand on the same spot.
    EXPECT_NE(knight_of(game), start);
    EXPECT_EQ(knight_of(game), by_keys) << "stick right and south held walk and jump as D and W do";

    set(SDL_CONTROLLER_BUTTON_A, false);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_GameControllerUpdate();
    set(SDL_CONTROLLER_BUTTON_START, true);
    run_frame(game, poll_events());
    EXPECT_EQ(game.session->state().screen, ScreenState::pause) << "Start pauses";
    set(SDL_CONTROLLER_BUTTON_START, false);
    set(SDL_CONTROLLER_BUTTON_START, true);
    // Letting go and pressing again both reach this one frame. Without the letting go SDL would
    // see no change in the button and queue no second press.
    run_frame(game, poll_events());
    EXPECT_EQ(game.session->state().screen, ScreenState::game) << "and Start again resumes";

    SDL_JoystickDetachVirtual(index);
    run_frame(game, poll_events());
    EXPECT_TRUE(game.gamepads.open.empty());
}

TEST(GamepadPlay, APadOpensTheListOfLevelsMovesInItPlaysALevelAndGoesBack)
{
    Game game;
    start_game(game);
    // The test goes on to play the second level, list()[1].
    ASSERT_GT(game.session->state().list.count, 1) << "the data folder's pack";
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    start_gamepads();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    run_frame(game, poll_events());
    ASSERT_EQ(game.gamepads.open.size(), 1u);
    SDL_Joystick* pad = SDL_GameControllerGetJoystick(game.gamepads.open[0]);
    // Pressing and letting go each get a frame of their own, so a later tap of the same button is
    // a new press.
    const auto tap = [&](SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(pad, button, 1);
        SDL_GameControllerUpdate();
        run_frame(game, poll_events());
        SDL_JoystickSetVirtualButton(pad, button, 0);
        SDL_GameControllerUpdate();
        run_frame(game, poll_events());
    };
    // Runs one frame at the given lean. The stick stays there until the next call, so lean(0) is
    // needed to bring it to rest.
    const auto lean = [&](Sint16 y) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, y);
        SDL_GameControllerUpdate();
        run_frame(game, poll_events());
    };

    tap(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(game.session->state().screen, ScreenState::levels) << "north opens the list";
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    lean(32767);
    lean(0);
    EXPECT_EQ(game.session->state().list.choice, 2) << "the d-pad and the stick move";
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game.session->state().screen, ScreenState::start) << "east goes back";
    // The list is expected to open where it was left: the d-pad and the stick went down to 2, the
    // d-pad came back up to 1, so south plays list()[1].
    tap(SDL_CONTROLLER_BUTTON_Y);
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_NE(game.session->picked(), nullptr) << "south plays";
    EXPECT_EQ(game.session->picked()->name, game.session->list()[1].name);
    EXPECT_EQ(game.session->state().screen, ScreenState::game);

    SDL_JoystickDetachVirtual(index);
    // Takes the pad's removal out of SDL's queue, which the tests in this program share.
    run_frame(game, poll_events());
}
