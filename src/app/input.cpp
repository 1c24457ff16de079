// SPDX-License-Identifier: MIT
#include "app/input.h"

#include "app/key_events.h"
#include "app/keys.h"

#include <SDL.h>

#include <algorithm>

namespace orvellin {

HeldKeys held_keys_of(const Uint8* state)
{
    // By position: on any layout the walk keys sit side by side with jump
    // above them, where A, D and W are on a QWERTY keyboard.
    const KnightKeys& keys = knight_keys();
    return {
        state[keys.left] != 0 || state[SDL_SCANCODE_LEFT] != 0,
        state[keys.right] != 0 || state[SDL_SCANCODE_RIGHT] != 0,
        state[keys.jump] != 0 || state[SDL_SCANCODE_UP] != 0 || state[SDL_SCANCODE_SPACE] != 0,
    };
}

HeldKeys keyboard_held_keys()
{
    return held_keys_of(SDL_GetKeyboardState(nullptr));
}

HeldKeys either(const HeldKeys& one, const HeldKeys& other)
{
    return {one.a || other.a, one.d || other.d, one.w || other.w};
}

namespace {

// How far the stick leans before the knight walks: a third of its reach, so
// that a worn stick resting a little off centre leaves him standing.
constexpr Sint16 STICK_LEAN = 11000;

}  // namespace

HeldKeys held_keys_of(const PadState& pad)
{
    return {pad.left || pad.stick_x <= -STICK_LEAN, pad.right || pad.stick_x >= STICK_LEAN, pad.south};
}

std::optional<SDL_Event> key_event_of_pad(const SDL_Event& event)
{
    if (event.type != SDL_CONTROLLERBUTTONDOWN)
        return std::nullopt;
    const int button = event.cbutton.button;
    // Jump's and give's buttons first: where a player moved one, it means
    // that alone.
    if (button == pad_buttons().jump)
        return pad_key_event(SDLK_SPACE, button);
    if (button == pad_buttons().give)
        return pad_key_event(SDLK_DOWN, button);
    const auto as = [button](SDL_Keycode key) { return std::optional<SDL_Event>(pad_key_event(key, button)); };
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return as(SDLK_LEFT);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return as(SDLK_RIGHT);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return as(SDLK_UP);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return as(SDLK_DOWN);
    // The east button goes back, from the list of levels as from the pause.
    case SDL_CONTROLLER_BUTTON_B: return as(SDLK_ESCAPE);
    // The north button opens the title's list of levels, as L does.
    case SDL_CONTROLLER_BUTTON_Y: return as(SDLK_l);
    case SDL_CONTROLLER_BUTTON_START: return as(SDLK_ESCAPE);
    default: return std::nullopt;
    }
}

void Gamepads::close()
{
    for (SDL_GameController* pad : open)
        SDL_GameControllerClose(pad);
    open.clear();
}

std::vector<SDL_Event> Gamepads::take(const std::vector<SDL_Event>& events)
{
    std::vector<SDL_Event> taken;
    taken.reserve(events.size());
    for (const SDL_Event& event : events) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            // A pad SDL cannot open is left alone: the keyboard still plays.
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                open.push_back(pad);
        } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            auto gone = std::find_if(open.begin(), open.end(), [&](SDL_GameController* pad) {
                return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cdevice.which;
            });
            if (gone != open.end()) {
                SDL_GameControllerClose(*gone);
                open.erase(gone);
            }
        }
        if (std::optional<SDL_Event> key = key_event_of_pad(event))
            taken.push_back(*key);
        else if (event.type == SDL_CONTROLLERAXISMOTION && event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            const int lean = event.caxis.value <= -STICK_LEAN ? -1 : event.caxis.value >= STICK_LEAN ? 1 : 0;
            int& was = leaning[event.caxis.which];
            if (lean != 0 && lean != was)
                taken.push_back(stick_event(lean < 0 ? StickLean::up : StickLean::down));
            was = lean;
        } else
            taken.push_back(event);
    }
    return taken;
}

HeldKeys Gamepads::held() const
{
    HeldKeys keys;
    for (SDL_GameController* pad : open) {
        PadState state;
        state.left = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
        state.right = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
        state.south = SDL_GameControllerGetButton(pad, pad_buttons().jump) != 0;
        state.stick_x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        keys = either(keys, held_keys_of(state));
    }
    return keys;
}

std::vector<SDL_Event> poll_events()
{
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN && event.key.repeat != 0)
            continue;
        events.push_back(event);
    }
    return events;
}

}  // namespace orvellin
