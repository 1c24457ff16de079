// SPDX-License-Identifier: MIT
#pragma once
// Browser only: the page's on-screen controls on a touch screen, as keys.
// A finger on walk or jump holds that key for as long as it stays; every
// touch also presses the key it stands for, as a key stroke would (jump is
// Space, so it also leaves the title and chooses in the pause). A finger let
// go holds its key for two more frames of the knight's, so that a tap that
// begins and ends between two frames is not lost: a standing knight may jump
// only on every second frame, and a tap held for one frame would miss half
// the time.

#include "app/key_events.h"
#include "sim/frame_input.h"

namespace orvellin {

struct TouchControls {
    // In the page's order of its buttons.
    enum Control { left, right, jump, give, pause, count };
    // The page's buttons name their control by these words.
    static constexpr const char* NAMES[count] = {"left", "right", "jump", "give", "pause"};

    // A finger down on `control`: the key press it stands for.
    SDL_Event press(int control)
    {
        set(held, control, true);
        set(letting_go, control, false);
        set(going, control, false);
        static constexpr SDL_Keycode KEYS[count] = {SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_DOWN, SDLK_ESCAPE};
        return key_press_event(KEYS[control]);
    }

    // The finger gone: let go once the knight has read the key twice.
    void release(int control) { set(letting_go, control, true); }

    // The knight's read, once a frame.
    HeldKeys read()
    {
        const HeldKeys now = held;
        held = {held.a && !going.a, held.d && !going.d, held.w && !going.w};
        going = letting_go;
        letting_go = {};
        return now;
    }

    HeldKeys held;
    HeldKeys letting_go;  // let go since the last read
    HeldKeys going;       // let go before it: held for this read only

private:
    static void set(HeldKeys& keys, int control, bool on)
    {
        if (control == left)
            keys.a = on;
        else if (control == right)
            keys.d = on;
        else if (control == jump)
            keys.w = on;
    }
};

}  // namespace orvellin
