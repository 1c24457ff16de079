// SPDX-License-Identifier: MIT
#include "app/key_events.h"

#include <cstdint>

namespace orvellin {

namespace {

// SDL's default key map, for the keys a script or a search can press: SDL
// itself would need its video layer started to say.
SDL_Scancode scancode_of(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - SDLK_a));
    if (key >= SDLK_1 && key <= SDLK_9)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - SDLK_1));
    switch (key) {
    case SDLK_0: return SDL_SCANCODE_0;
    case SDLK_SPACE: return SDL_SCANCODE_SPACE;
    case SDLK_RETURN: return SDL_SCANCODE_RETURN;
    case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
    case SDLK_LEFT: return SDL_SCANCODE_LEFT;
    case SDLK_RIGHT: return SDL_SCANCODE_RIGHT;
    case SDLK_UP: return SDL_SCANCODE_UP;
    case SDLK_DOWN: return SDL_SCANCODE_DOWN;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

}  // namespace

SDL_Event key_press_event(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode_of(key);
    return event;
}

// A code of the game's own under SDL's first user event type: the game
// registers no other.
constexpr Sint32 STICK_CODE = 0x5354;

SDL_Event stick_event(StickLean lean)
{
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = STICK_CODE;
    event.user.data1 = nullptr;
    event.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(lean));
    return event;
}

int stick_lean_of(const SDL_Event& event)
{
    if (event.type != SDL_USEREVENT || event.user.code != STICK_CODE)
        return 0;
    return static_cast<int>(reinterpret_cast<intptr_t>(event.user.data2));
}

// Kept in the key's spare field, which SDL leaves to its user.
constexpr Uint32 PAD_MARK = 0x50400000;

SDL_Event pad_key_event(SDL_Keycode key, int button)
{
    SDL_Event event = key_press_event(key);
    event.key.keysym.unused = PAD_MARK | static_cast<Uint32>(button & 0xff);
    return event;
}

int pad_button_of(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN || (event.key.keysym.unused & ~Uint32(0xff)) != PAD_MARK)
        return -1;
    return static_cast<int>(event.key.keysym.unused & 0xff);
}

SDL_Event quit_event()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

}  // namespace orvellin
