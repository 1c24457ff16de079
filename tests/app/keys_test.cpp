// SPDX-License-Identifier: MIT
// The keyboard's reading: what each key stroke means to the game, on any
// layout, and what never reaches it.

#include "../sim/support.h"

#include "app/key_events.h"
#include "app/keys.h"

#include <gtest/gtest.h>

namespace orvellin {
namespace {

// A key stroke as a layout gives it: the key code it types, the position
// (scan code) it sits at, and the modifiers held.
SDL_Event stroke(SDL_Keycode key, SDL_Scancode position, Uint16 mod = KMOD_NONE)
{
    SDL_Event event = key_press_event(key);
    event.key.keysym.scancode = position;
    event.key.keysym.mod = mod;
    return event;
}

// The simulation's tests press keys by these meanings: the keyboard must
// mean the same.
const Press ANY = presses::OTHER;
const Press GIVE = presses::S;
const Press UP = presses::UP;
const Press CHOOSE = presses::RETURN;
const Press PAUSE = presses::P;
const Press MUSIC = presses::M;

TEST(Keys, EachStrokeMeansWhatItsPlaceOrItsLetterSays)
{
    struct Case {
        const char* what;
        SDL_Event event;
        Press press;
    };
    const Case cases[] = {
        {"QWERTY S", stroke(SDLK_s, SDL_SCANCODE_S), GIVE},
        {"Dvorak: O sits where S is", stroke(SDLK_o, SDL_SCANCODE_S), GIVE},
        {"Colemak: R sits where S is", stroke(SDLK_r, SDL_SCANCODE_S), GIVE},
        {"Dvorak: S typed from another place", stroke(SDLK_s, SDL_SCANCODE_SEMICOLON), ANY},
        {"the down arrow", stroke(SDLK_DOWN, SDL_SCANCODE_DOWN), GIVE},
        {"the up arrow", stroke(SDLK_UP, SDL_SCANCODE_UP), UP},
        {"AZERTY Z (W's place)", stroke(SDLK_z, SDL_SCANCODE_W), UP},
        {"Enter", stroke(SDLK_RETURN, SDL_SCANCODE_RETURN), CHOOSE},
        {"the pad's Enter", stroke(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), CHOOSE},
        {"Space", stroke(SDLK_SPACE, SDL_SCANCODE_SPACE), CHOOSE},
        {"Escape", stroke(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), PAUSE},
        {"P by its letter", stroke(SDLK_p, SDL_SCANCODE_R), PAUSE},
        {"M by its letter (AZERTY's M sits at QWERTY's ;)", stroke(SDLK_m, SDL_SCANCODE_SEMICOLON), MUSIC},
        {"D", stroke(SDLK_d, SDL_SCANCODE_D), ANY},
    };
    for (const Case& c : cases) {
        const std::optional<Press> press = press_of(c.event);
        ASSERT_TRUE(press) << c.what;
        EXPECT_EQ(*press, c.press) << c.what;
    }
}

TEST(Keys, TheWindowsKeysALetGoAndTheMouseNeverReachTheGame)
{
    SDL_Event let_go = key_press_event(SDLK_s);
    let_go.type = SDL_KEYUP;
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    for (const SDL_Event& event :
         {stroke(SDLK_F11, SDL_SCANCODE_F11), stroke(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT),
          stroke(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT), let_go, click})
        EXPECT_FALSE(press_of(event)) << event.type << " " << event.key.keysym.sym;
    EXPECT_EQ(press_of(quit_event()), Press{.quit = true});
}

TEST(Keys, AFramesPressesKeepTheirOrder)
{
    const Presses presses = presses_of(
        {key_press_event(SDLK_p), stroke(SDLK_F11, SDL_SCANCODE_F11), key_press_event(SDLK_s), quit_event()});
    EXPECT_EQ(presses, (Presses{PAUSE, GIVE, Press{.quit = true}}));
}

}  // namespace
}  // namespace orvellin
