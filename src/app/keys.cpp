// SPDX-License-Identifier: MIT
#include "app/keys.h"

#include "app/key_events.h"

namespace orvellin {

namespace {

// A held key's repeats never reach the game (the loop drops them), so a
// key-down is a press.
bool pressed(const SDL_Event& event)
{
    return event.type == SDL_KEYDOWN;
}

// Checks `pressed` first, since the scan code can only be read from the event once it is known to
// be a key event.
bool at(const SDL_Event& event, SDL_Scancode a, SDL_Scancode b)
{
    return pressed(event) && (event.key.keysym.scancode == a || event.key.keysym.scancode == b);
}

// Reads the key's modifiers without looking at the event's type, so a caller must have checked
// `pressed` first.
bool alt_held(const SDL_Event& event)
{
    return (event.key.keysym.mod & KMOD_ALT) != 0;
}

}  // namespace

SDL_Scancode& KnightKeys::operator[](KnightAction action)
{
    switch (action) {
    case KnightAction::left: return left;
    case KnightAction::right: return right;
    case KnightAction::jump: return jump;
    // Leaves by the return below the switch, so that every path hands back a key that `rebound`
    // can assign through.
    case KnightAction::give: break;
    }
    return give;
}

SDL_Scancode KnightKeys::operator[](KnightAction action) const
{
    // The other overload only picks a member and writes nothing, and the key is returned by value,
    // so a const object stays unchanged.
    return const_cast<KnightKeys&>(*this)[action];
}

KnightKeys& knight_keys()
{
    // One set for the whole program, handed out by reference: a change made through it holds from
    // the next key test on.
    static KnightKeys keys;
    return keys;
}

// Asks in two steps: first the keys fixed by position, then, for any position those leave over,
// the letter it types.
const char* kept_key(SDL_Scancode key, SDL_Keycode (*key_at)(SDL_Scancode))
{
    switch (key) {
    case SDL_SCANCODE_ESCAPE: return "the pause";
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return "choosing";
    case SDL_SCANCODE_F11: return "full screen";
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT: return "walking";
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_SPACE: return "jumping";
    case SDL_SCANCODE_DOWN: return "taking and giving";
    // An event whose key has no known scan code carries this value too, so an action put on it
    // would answer to all such keys.
    case SDL_SCANCODE_UNKNOWN: return "nothing the game can read";
    default: break;
    }
    // The same position can be free on one layout and kept on another: right of L, a French
    // keyboard types M, which is the music.
    switch (key_at(key)) {
    case SDLK_p: return "the pause";
    case SDLK_m: return "the music";
    case SDLK_l: return "the list of levels";
    case SDLK_k: return "the controls";
    default: return nullptr;
    }
}

KnightKeys rebound(KnightKeys keys, KnightAction action, SDL_Scancode key)
{
    // The swap must come before `action` gets its new key, while its old one can still be read.
    // From the defaults, left moved to D's position first gives right A's, then left takes D's.
    // `keys` is a copy, so the caller has to store the result.
    for (KnightAction other : KNIGHT_ACTIONS)
        if (other != action && keys[other] == key)
            keys[other] = keys[action];
    keys[action] = key;
    return keys;
}

PadButtons& pad_buttons()
{
    static PadButtons buttons;
    return buttons;
}

// Start and the d-pad are refused: `key_event_of_pad` looks at jump and give first, so a button
// moved there would lose its Escape or arrow.
bool movable_pad_button(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_Y:
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return true;
    default: return false;
    }
}

PadButtons rebound(PadButtons buttons, KnightAction action, SDL_GameControllerButton button)
{
    // Any action but jump counts as give here, so left and right must not be passed.
    SDL_GameControllerButton& moved = action == KnightAction::jump ? buttons.jump : buttons.give;
    SDL_GameControllerButton& other = action == KnightAction::jump ? buttons.give : buttons.jump;
    // With jump on A and give on X, moving jump to X hands A to give before jump is overwritten.
    if (other == button)
        other = moved;
    moved = button;
    return buttons;
}

bool is_give_key(const SDL_Event& event)
{
    // The give button of a pad arrives as a down arrow press, so it works wherever the player has
    // put the give key.
    return at(event, knight_keys().give, SDL_SCANCODE_DOWN);
}

bool is_pause_key(const SDL_Event& event)
{
    return pressed(event) && (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE || event.key.keysym.sym == SDLK_p);
}

bool is_music_key(const SDL_Event& event)
{
    return pressed(event) && event.key.keysym.sym == SDLK_m;
}

// By its letter, as P and M are: the key that prints L on the player's own
// keyboard.
bool is_levels_key(const SDL_Event& event)
{
    return pressed(event) && event.key.keysym.sym == SDLK_l;
}

bool is_window_key(const SDL_Event& event)
{
    if (!pressed(event))
        return false;
    const SDL_Scancode code = event.key.keysym.scancode;
    return code == SDL_SCANCODE_F11 ||
        ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && alt_held(event));
}

bool is_menu_up_key(const SDL_Event& event)
{
    // Space jumps too but is left out here, because in a menu it chooses.
    return at(event, knight_keys().jump, SDL_SCANCODE_UP);
}

bool is_menu_down_key(const SDL_Event& event)
{
    return at(event, knight_keys().give, SDL_SCANCODE_DOWN);
}

bool is_choose_key(const SDL_Event& event)
{
    // With Alt held, Enter belongs to the window, so it must not choose a menu line as well.
    if (!pressed(event) || alt_held(event))
        return false;
    const SDL_Scancode code = event.key.keysym.scancode;
    return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER || code == SDL_SCANCODE_SPACE;
}

std::optional<Press> press_of(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
        return Press{.quit = true};
    // A lean of 0 means the event is no stick event and falls through to the key tests. A stick's
    // press leaves `key` unset, as it must never count as a key.
    if (const int lean = stick_lean_of(event))
        return Press{.menu_up = lean == int(StickLean::up), .menu_down = lean == int(StickLean::down)};
    // Window keys have to go before the press is filled in, or F11 would count as a key pressed in
    // the game.
    if (!pressed(event) || is_window_key(event))
        return std::nullopt;
    // The meanings are not exclusive: S's position by default sets both `give` and `menu_down`. A
    // key with no meaning of its own still yields a press with `key` set.
    return Press{.key = true,
                 .give = is_give_key(event),
                 .pause = is_pause_key(event),
                 .music = is_music_key(event),
                 .menu_up = is_menu_up_key(event),
                 .menu_down = is_menu_down_key(event),
                 .choose = is_choose_key(event),
                 .levels = is_levels_key(event)};
}

Presses presses_of(const std::vector<SDL_Event>& events)
{
    Presses presses;
    presses.reserve(events.size());
    // Events that mean nothing leave no gap, so a press's index is not its event's index.
    for (const SDL_Event& event : events)
        if (std::optional<Press> press = press_of(event))
            presses.push_back(*press);
    return presses;
}

}  // namespace orvellin
