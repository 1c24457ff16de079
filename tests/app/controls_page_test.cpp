// SPDX-License-Identifier: MIT
// The controls page: the knight's keys moved by the player, by position.

#include "app/controls_page.h"
#include "app/input.h"
#include "app/key_events.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvellin;

namespace {

// Feeds made-up key and pad events to take_controls_event and checks the knight's keys and pad
// buttons it leaves behind, along with its refusals and whether the page is still open. Events
// name a key by its place, the scan code, while the layout function passed beside them tells the
// page which letter that place types. Each case starts from a new page and default settings, so
// its steps build only on one another. The test of moved keys also writes the shared knight_keys()
// that held_keys_of reads, and has to put the defaults back.
SDL_Keycode qwerty(SDL_Scancode code)
{
    // Letters run in the same order in both enumerations, so the distance from A is enough: scan
    // code C is A + 2 and gives SDLK_a + 2, which is SDLK_c.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return SDLK_a + (code - SDL_SCANCODE_A);
    switch (code) {
    case SDL_SCANCODE_SPACE: return SDLK_SPACE;
    case SDL_SCANCODE_RETURN: return SDLK_RETURN;
    case SDL_SCANCODE_ESCAPE: return SDLK_ESCAPE;
    case SDL_SCANCODE_SEMICOLON: return SDLK_SEMICOLON;
    // Right for keys that type no character, such as the arrows and F11. A printing key needs its
    // own line above, because SDL's code for it is the character itself.
    default: return SDL_SCANCODE_TO_KEYCODE(code);
    }
}

// A French layout's letters where they differ from QWERTY's.
SDL_Keycode azerty(SDL_Scancode code)
{
    // Besides the swapped pairs A/Q and W/Z, M moves: the semicolon's place types M and M's place
    // types a comma. The last two cases of the first test rest on that difference.
    switch (code) {
    case SDL_SCANCODE_A: return SDLK_q;
    case SDL_SCANCODE_Q: return SDLK_a;
    case SDL_SCANCODE_W: return SDLK_z;
    case SDL_SCANCODE_Z: return SDLK_w;
    case SDL_SCANCODE_SEMICOLON: return SDLK_m;
    case SDL_SCANCODE_M: return SDLK_COMMA;
    default: return qwerty(code);
    }
}

// The key code is QWERTY's even in the AZERTY cases, and the scan code is set by hand to the exact
// place. The other layout reaches the page only as the function given to take_controls_event.
SDL_Event key(SDL_Scancode code)
{
    SDL_Event event = key_press_event(qwerty(code));
    event.key.keysym.scancode = code;
    return event;
}

struct Step {
    SDL_Scancode key;
    bool open = true;  // the page is still open after it
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    // In the order left, right, jump, give. The defaults are A, D, W, S.
    KnightKeys keys;               // after them
    const char* refused = "";      // a part of the page's last refusal
    SDL_Keycode (*layout)(SDL_Scancode) = qwerty;
};

const SDL_Scancode DOWN = SDL_SCANCODE_DOWN, ENTER = SDL_SCANCODE_RETURN, ESC = SDL_SCANCODE_ESCAPE;

TEST(ControlsPage, MovesTheKnightsKeysByPlaceSwappingATakenOneAndRefusingTheGamesOwn)
{
    // The page opens on its first line, left, with right, jump and give below it. Taking a key
    // does not move the choice, so after J four DOWNs still reach the defaults line, and seven
    // from the top reach the back line. In the swap case left takes D and right gets the A that
    // left had.
    const Case cases[] = {
        {"a new key", {{ENTER}, {SDL_SCANCODE_J}}, {SDL_SCANCODE_J, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S}},
        {"a key another action has is swapped", {{ENTER}, {SDL_SCANCODE_D}},
         {SDL_SCANCODE_D, SDL_SCANCODE_A, SDL_SCANCODE_W, SDL_SCANCODE_S}},
        {"Escape keeps the key", {{DOWN}, {DOWN}, {ENTER}, {ESC}}, KnightKeys{}},
        {"the game's own keys are refused, and it waits on", {{DOWN}, {DOWN}, {ENTER}, {SDL_SCANCODE_SPACE},
                                                              {SDL_SCANCODE_K}},
         KnightKeys{}, "for the controls"},
        {"after a refusal a free key is taken", {{DOWN}, {DOWN}, {ENTER}, {SDL_SCANCODE_F11}, {SDL_SCANCODE_I}},
         {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_I, SDL_SCANCODE_S}},
        {"the defaults line", {{ENTER}, {SDL_SCANCODE_J}, {DOWN}, {DOWN}, {DOWN}, {DOWN}, {ENTER}}, KnightKeys{}},
        {"the back line closes", {{DOWN}, {DOWN}, {DOWN}, {DOWN}, {DOWN}, {DOWN}, {DOWN}, {ENTER, false}},
         KnightKeys{}},
        {"Escape closes", {{ESC, false}}, KnightKeys{}},
        {"on AZERTY the key that types M is the music's", {{ENTER}, {SDL_SCANCODE_SEMICOLON}}, KnightKeys{},
         "for the music", azerty},
        {"on AZERTY M's place is free", {{ENTER}, {SDL_SCANCODE_M}},
         {SDL_SCANCODE_M, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S}, "", azerty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlsPage page;
        KnightKeys keys;
        PadButtons pads;
        // The return value says whether the page stays open. A wrong step ends the test at once,
        // since the steps after it would act on a page in another state.
        for (const Step& step : c.steps)
            ASSERT_EQ(take_controls_event(page, key(step.key), keys, pads, c.layout), step.open);
        EXPECT_EQ(keys, c.keys);
        EXPECT_NE(page.refused.find(c.refused), std::string::npos) << page.refused;
    }
}

TEST(ControlsPage, TheKeysGoByPlaceSoALayoutChangesOnlyTheirNames)
{
    KnightKeys keys;
    PadButtons pads;
    ControlsPage page;
    // Enter on the first line makes the page wait for a key, and the Q that follows becomes the
    // new left key.
    take_controls_event(page, key(SDL_SCANCODE_RETURN), keys, pads, qwerty);
    take_controls_event(page, key(SDL_SCANCODE_Q), keys, pads, qwerty);
    EXPECT_EQ(keys.left, SDL_SCANCODE_Q);
    EXPECT_EQ(key_name(keys.left, qwerty), "Q");
    EXPECT_EQ(key_name(keys.left, azerty), "A") << "the same key, as a French keyboard prints it";

    // The game reads the moved keys: the knight walks on the new one, and
    // the old one does nothing.
    knight_keys() = keys;
    // Laid out as SDL's keyboard state is: one byte for each scan code, 1 while the key is down.
    Uint8 held[SDL_NUM_SCANCODES] = {};
    held[SDL_SCANCODE_Q] = 1;
    EXPECT_EQ(held_keys_of(held), (HeldKeys{true, false, false}));
    held[SDL_SCANCODE_Q] = 0;
    held[SDL_SCANCODE_A] = 1;
    EXPECT_EQ(held_keys_of(held), HeldKeys{});
    // The setting is shared by the whole program, so tests that run later would otherwise walk
    // with Q. The checks above do not stop the test when they fail, so this line is still reached.
    knight_keys() = KnightKeys{};
}

TEST(ControlsPage, JumpAndGiveMoveToAPadButtonAndWalkingStaysOnTheDPad)
{
    struct Case {
        const char* what;
        // 0 is walking left, 2 is jump and 3 is give.
        int downs;                 // to the action's line
        SDL_GameControllerButton button;
        PadButtons pads;           // after it
        bool still_waiting;
    } cases[] = {
        {"jump to the right shoulder", 2, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
         {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_X}, false},
        {"give to jump's button: swapped", 3, SDL_CONTROLLER_BUTTON_A,
         {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_A}, false},
        {"Start keeps the button", 2, SDL_CONTROLLER_BUTTON_START, PadButtons{}, false},
        {"the d-pad is the game's own", 2, SDL_CONTROLLER_BUTTON_DPAD_UP, PadButtons{}, true},
        {"walking takes no button", 0, SDL_CONTROLLER_BUTTON_Y, PadButtons{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlsPage page;
        KnightKeys keys;
        PadButtons pads;
        for (int i = 0; i < c.downs; ++i)
            take_controls_event(page, key(SDL_SCANCODE_DOWN), keys, pads, qwerty);
        take_controls_event(page, key(SDL_SCANCODE_RETURN), keys, pads, qwerty);
        // Without a waiting page the next event would be read as a menu move, and the case would
        // prove nothing about buttons.
        ASSERT_TRUE(page.waiting);
        // Each event claims to be Space, a key the page refuses for the knight, so a changed
        // setting can only come from the button it carries.
        EXPECT_TRUE(take_controls_event(page, pad_key_event(SDLK_SPACE, c.button), keys, pads, qwerty));
        EXPECT_EQ(pads, c.pads);
        // A taken button and Start both end the wait. A refused button, or any button offered to
        // walking, leaves the page waiting for another.
        EXPECT_EQ(page.waiting.has_value(), c.still_waiting) << page.refused;
        EXPECT_EQ(keys, KnightKeys{}) << "a button moves no key";
    }
}

}  // namespace
