// SPDX-License-Identifier: MIT
#pragma once
// A frame's presses in the game's own terms. Every front end reads its own
// device (the keyboard and the pads, the page, a script, the solver's moves)
// and hands the simulation these, never a device's events, so that the
// rules neither know nor care where a press came from.

#include <vector>

namespace orvellin {

// What one press means. One key may mean several things at once, and which
// counts depends on the screen: S takes or gives in play and moves the
// pause menu down; Enter leaves the title and chooses in the pause and the
// list of levels; Escape pauses, and goes back from the list.
struct Press {
    bool key = false;      // a key went down: leaves the title, closes the end screen
    bool give = false;     // takes the gift he stands on, or sets down the one he carries
    bool pause = false;    // opens the pause in play, closes it there
    bool music = false;    // turns the music off or on, on any screen
    bool menu_up = false;  // the pause menu's moves and choice
    bool menu_down = false;
    bool choose = false;
    bool levels = false;  // opens the title's list of levels, where there is one
    bool quit = false;  // the player closed the game's window
    bool operator==(const Press&) const = default;
};

using Presses = std::vector<Press>;

// The three keys the knight polls every frame. The simulation never reads a
// keyboard: the game hands it the keyboard's, the replay driver, the solver
// and the tests their own.
struct HeldKeys {
    bool a = false;
    bool d = false;
    bool w = false;
    bool operator==(const HeldKeys&) const = default;
};

// All a frame takes from its player: the keys held while the knight moves,
// and what was pressed before, in order.
struct FrameInput {
    HeldKeys held;
    Presses presses;
};

}  // namespace orvellin
