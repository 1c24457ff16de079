// SPDX-License-Identifier: MIT
// The events as the frame loop takes them from the platform's queue.

#include "../draw/support.h"

#include "app/input.h"

#include <vector>

TEST(Events, HeldKeyRepeatsNeverReachTheLoop)
{
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event first = key_down(SDLK_s);
    SDL_Event repeat = key_down(SDLK_s);
    repeat.key.repeat = 1;
    SDL_Event quit = quit_event();
    SDL_PushEvent(&first);
    SDL_PushEvent(&repeat);
    SDL_PushEvent(&repeat);
    SDL_PushEvent(&quit);
    std::vector<SDL_Event> events = poll_events();
    std::vector<Uint32> types;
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
    switch (code) {
    case SDL_SCANCODE_A: return SDLK_q;
    case SDL_SCANCODE_W: return SDLK_z;
    case SDL_SCANCODE_Q: return SDLK_a;
    case SDL_SCANCODE_Z: return SDLK_w;
    default: return SDL_GetKeyFromScancode(code);
    }
}

SDL_Keycode no_keys(SDL_Scancode)
{
    return SDLK_UNKNOWN;
}

} // namespace

TEST(Legend, NamesTheKeysOfThePlayersLayout)
{
    struct Case {
        const char* layout;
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
