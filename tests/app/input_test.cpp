// SPDX-License-Identifier: MIT
// The events as the frame loop takes them from the platform's queue.

#include "../draw/support.h"

#include "app/input.h"
#include "app/key_events.h"
#include "app/keys.h"

#include <vector>

// Follows input from SDL to what the game makes of it: the events a frame takes, the keys held by
// place, the legend's letters on several layouts, and gamepads. The tables at the start call the
// reading functions directly on made-up states. The later tests attach a virtual pad, whose
// changes go through SDL's queue, poll_events and Gamepads::take, and come out as key presses or
// as held keys. SDL's event queue and pad_buttons() are shared by the tests, so what a test leaves
// in them matters to the next.
TEST(Events, HeldKeyRepeatsNeverReachTheLoop)
{
    // Events left in the queue by an earlier test would be counted with the four pushed here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event first = key_press_event(SDLK_s);
    SDL_Event repeat = key_press_event(SDLK_s);
    // SDL marks the presses it repeats for a key held down this way. Nothing else sets this event
    // apart from the first.
    repeat.key.repeat = 1;
    SDL_Event quit = quit_event();
    SDL_PushEvent(&first);
    SDL_PushEvent(&repeat);
    SDL_PushEvent(&repeat);
    // Pushed last, so finding it shows that the dropped repeats do not end the polling early.
    SDL_PushEvent(&quit);
    std::vector<SDL_Event> events = poll_events();
    std::vector<Uint32> types;
    // Other types are passed over, since SDL may queue events of its own, such as those of a
    // window.
    for (const SDL_Event& e : events)
        if (e.type == SDL_KEYDOWN || e.type == SDL_QUIT)
            types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<Uint32>{SDL_KEYDOWN, SDL_QUIT}));
}

TEST(Events, ABuiltKeyPressCarriesTheScanCodeSDLGivesItsKey)
{
    // The simulation builds key events without SDL's help; with the video
    // layer started SDL can say which scan code each key has by default.
    std::vector<SDL_Keycode> keys = {SDLK_SPACE, SDLK_RETURN, SDLK_ESCAPE, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
    // SDL's codes for letters and digits are their ASCII characters, which are consecutive, so the
    // two loops reach all of them.
    for (SDL_Keycode k = SDLK_a; k <= SDLK_z; ++k)
        keys.push_back(k);
    for (SDL_Keycode k = SDLK_0; k <= SDLK_9; ++k)
        keys.push_back(k);
    for (SDL_Keycode key : keys) {
        const SDL_Event event = key_press_event(key);
        EXPECT_EQ(event.key.keysym.scancode, SDL_GetScancodeFromKey(key)) << SDL_GetKeyName(key);
        EXPECT_EQ(event.key.keysym.sym, key);
        EXPECT_EQ(event.key.repeat, 0);
    }
}

TEST(HeldKeys, ThePositionsOfADWTheArrowsAndSpaceWalkAndJump)
{
    struct Case {
        std::vector<SDL_Scancode> down;
        HeldKeys keys;
    };
    // The flags are left, right, jump. Opposite keys do not cancel out here: A with the right
    // arrow sets both left and right.
    const Case cases[] = {
        {{}, {}},
        {{SDL_SCANCODE_A}, {true, false, false}},
        {{SDL_SCANCODE_LEFT}, {true, false, false}},
        {{SDL_SCANCODE_D}, {false, true, false}},
        {{SDL_SCANCODE_RIGHT}, {false, true, false}},
        {{SDL_SCANCODE_W}, {false, false, true}},
        {{SDL_SCANCODE_UP}, {false, false, true}},
        {{SDL_SCANCODE_SPACE}, {false, false, true}},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_SPACE}, {true, false, true}},
        {{SDL_SCANCODE_A, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP}, {true, true, true}},
        // Keys whose letters walk on other layouts do nothing by their letter:
        // the AZERTY Q is at A's place and comes as SDL_SCANCODE_A.
        {{SDL_SCANCODE_Q, SDL_SCANCODE_Z, SDL_SCANCODE_S, SDL_SCANCODE_DOWN}, {}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so no key stays down from the case before.
        Uint8 state[SDL_NUM_SCANCODES] = {};
        for (SDL_Scancode code : c.down)
            state[code] = 1;
        EXPECT_EQ(held_keys_of(state), c.keys) << "keys held: " << c.down.size();
    }
}

namespace {

// The AZERTY layout at the four positions the game reads.
SDL_Keycode azerty(SDL_Scancode code)
{
    // D and S are not listed because they sit in the same place on both layouts. They come from
    // SDL's current layout.
    switch (code) {
    case SDL_SCANCODE_A: return SDLK_q;
    case SDL_SCANCODE_W: return SDLK_z;
    case SDL_SCANCODE_Q: return SDLK_a;
    case SDL_SCANCODE_Z: return SDLK_w;
    default: return SDL_GetKeyFromScancode(code);
    }
}

// Stands for a layout with no key at any place. The legend must then fall back to the QWERTY
// letters instead of showing blanks.
SDL_Keycode no_keys(SDL_Scancode)
{
    return SDLK_UNKNOWN;
}

} // namespace

TEST(Legend, NamesTheKeysOfThePlayersLayout)
{
    struct Case {
        const char* layout;
        // Has the signature of SDL_GetKeyFromScancode, so SDL's own function can stand in the
        // table beside the made-up layouts.
        SDL_Keycode (*key_at)(SDL_Scancode);
        std::string legend;
    };
    const Case cases[] = {
        {"the video driver's own (QWERTY)", SDL_GetKeyFromScancode, "A D WALK  \u00b7  W JUMP  \u00b7  S TAKE / GIVE"},
        {"AZERTY", azerty, "Q D WALK  \u00b7  Z JUMP  \u00b7  S TAKE / GIVE"},
        {"a layout that says nothing", no_keys, "A D WALK  \u00b7  W JUMP  \u00b7  S TAKE / GIVE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(legend_text(key_labels(c.key_at)), c.legend) << c.layout;
}

TEST(Gamepad, HeldButtonsAndTheStickWalkAndJumpAsTheKeysDo)
{
    struct Case {
        const char* what;
        PadState pad;
        HeldKeys keys;
    };
    // A pad's state is left, right, south and the stick's sideways lean. The far left is a case of
    // its own because -32768 has no positive counterpart in 16 bits, so turning its sign in a
    // Sint16 would not give a lean of the same size.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"d-pad left", {true, false, false, 0}, {true, false, false}},
        {"d-pad right", {false, true, false, 0}, {false, true, false}},
        {"south button", {false, false, true, 0}, {false, false, true}},
        {"stick leant left", {false, false, false, -20000}, {true, false, false}},
        {"stick leant right, south held", {false, false, true, 32767}, {false, true, true}},
        {"stick at the far left", {false, false, false, -32768}, {true, false, false}},
        // A stick at rest is seldom at 0: a little lean walks nowhere.
        {"stick resting a little off", {false, false, false, 3000}, {}},
        {"stick resting a little off the other way", {false, false, false, -3000}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(held_keys_of(c.pad), c.keys) << c.what;
    // The keyboard and the pad are joined flag by flag: a key held on either one counts.
    EXPECT_EQ(either({true, false, false}, {false, false, true}), (HeldKeys{true, false, true}));
}

namespace {

// A gamepad of SDL's own making, with the standard layout, plugged in while
// the game runs: its buttons and stick are set from the test.
class VirtualPad : public ::testing::Test {
protected:
    // The order matters: the subsystem has to run before a pad can be attached, and the arrival
    // event has to pass through pads.take before there is a controller to ask for its joystick. A
    // failed ASSERT here keeps the test's body from running.
    void SetUp() override
    {
        // SDL passes a pad's input only to a window with the focus, which the
        // dummy driver's hidden window never has.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        pads.take(poll_events());
        ASSERT_EQ(pads.open.size(), 1u) << "the pad's arrival opens it";
        stick = SDL_GameControllerGetJoystick(pads.open[0]);
    }
    // Closes the controller while its device is still attached, then detaches it and empties the
    // queue, so the removal event does not reach the next test. This also runs when a test has
    // already unplugged the pad. The index is then -1, and SDL only reports an error that nobody
    // reads.
    void TearDown() override
    {
        pads.close();
        SDL_JoystickDetachVirtual(index);
        poll_events();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Sets the button, lets SDL see it, and returns the frame's events as
    // the game takes them.
    std::vector<SDL_Event> press(SDL_GameControllerButton button, bool down = true)
    {
        SDL_JoystickSetVirtualButton(stick, button, down ? 1 : 0);
        SDL_GameControllerUpdate();
        return pads.take(poll_events());
    }
    // -1 while no pad is attached.
    int index = -1;
    Gamepads pads;
    // Belongs to the controller opened in pads, so it must not be used once that one is closed.
    SDL_Joystick* stick = nullptr;
};

// Keeps the order and drops everything else, such as the pad's own button events and keys let go.
std::vector<SDL_Event> key_presses(const std::vector<SDL_Event>& events)
{
    std::vector<SDL_Event> keys;
    for (const SDL_Event& event : events)
        if (event.type == SDL_KEYDOWN)
            keys.push_back(event);
    return keys;
}

}  // namespace

TEST_F(VirtualPad, EachButtonReachesTheGameAsTheKeyItStandsFor)
{
    struct Case {
        SDL_GameControllerButton button;
        SDL_Keycode key;  // SDLK_UNKNOWN: no key at all
    };
    // Holds for the default pad_buttons(), with jump on south and give on west. Two keys have two
    // buttons each: the d-pad's down and west are both the down arrow, Start and east are both
    // Escape.
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDLK_LEFT},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDLK_RIGHT},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, SDLK_UP},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDLK_DOWN},
        {SDL_CONTROLLER_BUTTON_A, SDLK_SPACE},          {SDL_CONTROLLER_BUTTON_X, SDLK_DOWN},
        {SDL_CONTROLLER_BUTTON_START, SDLK_ESCAPE},     {SDL_CONTROLLER_BUTTON_B, SDLK_ESCAPE},
        {SDL_CONTROLLER_BUTTON_Y, SDLK_l},        {SDL_CONTROLLER_BUTTON_BACK, SDLK_UNKNOWN},
    };
    for (const Case& c : cases) {
        const char* name = SDL_GameControllerGetStringForButton(c.button);
        std::vector<SDL_Event> keys = key_presses(press(c.button));
        if (c.key == SDLK_UNKNOWN) {
            EXPECT_TRUE(keys.empty()) << name;
        } else {
            ASSERT_EQ(keys.size(), 1u) << name;
            // Both the key code and the scan code must match a real key press, because the game
            // reads some keys by letter and others by place.
            const SDL_Event expected = key_press_event(c.key);
            EXPECT_EQ(keys[0].key.keysym.sym, expected.key.keysym.sym) << name;
            EXPECT_EQ(keys[0].key.keysym.scancode, expected.key.keysym.scancode) << name;
            EXPECT_EQ(keys[0].key.repeat, 0) << name;
        }
        // Letting go also readies the pad for the checks after the loop, which press some of these
        // buttons again and need a new event for each.
        EXPECT_TRUE(key_presses(press(c.button, false)).empty()) << name << ": letting go presses nothing";
    }
    // What the buttons mean follows from the keys: west gives, south
    // chooses in the pause, Start pauses.
    EXPECT_TRUE(is_give_key(key_presses(press(SDL_CONTROLLER_BUTTON_X))[0]));
    // Taking [0] relies on the loop above, which has asserted that this button gives exactly one
    // key and has let it go again.
    EXPECT_TRUE(is_choose_key(key_presses(press(SDL_CONTROLLER_BUTTON_A))[0]));
    EXPECT_TRUE(is_pause_key(key_presses(press(SDL_CONTROLLER_BUTTON_START))[0]));
}

TEST_F(VirtualPad, HeldButtonsAndStickAreTheKnightsKeysAndAGonePadHoldsNothing)
{
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    press(SDL_CONTROLLER_BUTTON_A);
    // Two separate presses add up, since a button counts as held until it is let go.
    EXPECT_EQ(pads.held(), (HeldKeys{false, true, true}));
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    press(SDL_CONTROLLER_BUTTON_A, false);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    SDL_GameControllerUpdate();
    pads.take(poll_events());
    EXPECT_EQ(pads.held(), (HeldKeys{true, false, false}));

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pads.take(poll_events());
    EXPECT_TRUE(pads.open.empty()) << "the pad's going closes it";
    EXPECT_EQ(pads.held(), HeldKeys{});
    // The pad is already gone. TearDown must not detach by the old number, which SDL could by then
    // have given to another device.
    index = -1;
}

TEST_F(VirtualPad, TheStickLeaningUpOrDownMovesAMenuOnceALeanAndIsNoKey)
{
    // Returns what the game makes of one frame, after the same steps as in play: poll_events, then
    // take, then presses_of.
    const auto lean = [&](Sint16 value) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, value);
        SDL_GameControllerUpdate();
        return presses_of(pads.take(poll_events()));
    };
    // The fields not named stay false, so comparing whole presses also shows that a lean has no
    // second meaning.
    const Press down{.menu_down = true}, up{.menu_up = true};
    // Each line depends on the lean before it. 30000 moves down once and 32000 adds nothing. 2000
    // counts as rest, so -30000 is a new lean and moves up. The last one goes from -30000 to 30000
    // without a stop at rest and still counts. Positive values lean down.
    EXPECT_EQ(lean(30000), Presses{down});
    EXPECT_EQ(lean(32000), Presses{}) << "still leaning: no second move";
    EXPECT_EQ(lean(2000), Presses{}) << "back in the dead zone";
    EXPECT_EQ(lean(-30000), Presses{up});
    EXPECT_EQ(lean(30000), Presses{down}) << "straight across";
}

TEST_F(VirtualPad, AMovedJumpButtonJumpsAndChoosesAloneAndTheOldOneDoesNothing)
{
    // Jump comes first, then give, which stays on west.
    pad_buttons() = PadButtons{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_X};
    const std::vector<SDL_Event> moved = key_presses(press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].key.keysym.sym, SDLK_SPACE);
    // The game sees an ordinary Space, but the event still carries the button that was really
    // pressed.
    EXPECT_EQ(pad_button_of(moved[0]), SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(pads.held(), (HeldKeys{false, false, true}));
    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    EXPECT_TRUE(key_presses(press(SDL_CONTROLLER_BUTTON_A)).empty()) << "south means nothing now";
    EXPECT_EQ(pads.held(), HeldKeys{});
    // The other tests with a virtual pad read the same setting and expect the defaults.
    pad_buttons() = PadButtons{};
}
