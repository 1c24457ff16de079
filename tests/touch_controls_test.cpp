// SPDX-License-Identifier: MIT
// The browser's touch controls, tested natively: they are keys and nothing
// more.
#include "../web/touch_controls.h"

#include <gtest/gtest.h>

using namespace orvellin;

TEST(TouchControls, EachControlPressesItsKeyAndHoldsWalkAndJump)
{
    struct Case {
        int control;
        SDL_Keycode key;
        HeldKeys held;
    };
    const Case cases[] = {
        {TouchControls::left, SDLK_LEFT, {true, false, false}},  {TouchControls::right, SDLK_RIGHT, {false, true, false}},
        {TouchControls::jump, SDLK_SPACE, {false, false, true}}, {TouchControls::give, SDLK_DOWN, {}},
        {TouchControls::pause, SDLK_ESCAPE, {}},
    };
    for (const Case& c : cases) {
        TouchControls touch;
        const SDL_Event event = touch.press(c.control);
        EXPECT_EQ(event.type, SDL_KEYDOWN) << c.control;
        EXPECT_EQ(event.key.keysym.sym, c.key) << c.control;
        EXPECT_EQ(event.key.keysym.scancode, key_press_event(c.key).key.keysym.scancode) << c.control;
        EXPECT_EQ(touch.read(), c.held) << c.control << ": while the finger stays";
        EXPECT_EQ(touch.read(), c.held) << c.control << ": and on the next frame";
        touch.release(c.control);
        EXPECT_EQ(touch.read(), c.held) << c.control << ": let go after the two frames that read it";
        EXPECT_EQ(touch.read(), c.held) << c.control;
        EXPECT_EQ(touch.read(), HeldKeys{}) << c.control;
    }
}

// A standing knight may jump only on every second frame, so a tap between
// two frames holds its key for two: one of them finds him standing.
TEST(TouchControls, ATapBetweenTwoFramesHoldsItsKeyForTwoFrames)
{
    TouchControls touch;
    touch.press(TouchControls::jump);
    touch.release(TouchControls::jump);
    EXPECT_EQ(touch.read(), (HeldKeys{false, false, true}));
    EXPECT_EQ(touch.read(), (HeldKeys{false, false, true}));
    EXPECT_EQ(touch.read(), HeldKeys{});

    // Down again before the frame: the new touch holds on.
    touch.press(TouchControls::right);
    touch.release(TouchControls::right);
    touch.press(TouchControls::right);
    EXPECT_EQ(touch.read(), (HeldKeys{false, true, false}));
    EXPECT_EQ(touch.read(), (HeldKeys{false, true, false}));
    EXPECT_EQ(touch.read(), (HeldKeys{false, true, false}));

    // Down again while the last tap is still held: the new touch holds on.
    touch.release(TouchControls::right);
    EXPECT_EQ(touch.read(), (HeldKeys{false, true, false}));
    touch.press(TouchControls::right);
    EXPECT_EQ(touch.read(), (HeldKeys{false, true, false}));
    EXPECT_EQ(touch.read(), (HeldKeys{false, true, false}));

    // Two fingers: letting one go leaves the other held.
    touch.press(TouchControls::jump);
    touch.release(TouchControls::right);
    EXPECT_EQ(touch.read(), (HeldKeys{false, true, true}));
    EXPECT_EQ(touch.read(), (HeldKeys{false, true, true}));
    EXPECT_EQ(touch.read(), (HeldKeys{false, false, true}));
}
