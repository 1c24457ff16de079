// SPDX-License-Identifier: MIT
#include "app/controls_page.h"

#include "app/key_events.h"

#include <algorithm>

namespace orvellin {

namespace {

// Runs the page where the player moves the knight's keys and pad buttons, and builds the text it
// shows. An event either answers a pending request for a new key or moves through the lines;
// ControlsPage carries the choice, the request and the last refusal from one event to the next. A
// refusal leaves the request pending, while a new binding or a cancel clears both, so refusal
// words stand only during a request.
const char* action_name(KnightAction action)
{
    switch (action) {
    case KnightAction::left: return "Walk left";
    case KnightAction::right: return "Walk right";
    case KnightAction::jump: return "Jump";
    case KnightAction::give: return "Take or give";
    }
    return "";
}

// What stays with each of the knight's actions whatever key it is on, and
// its pad button.
std::string also(KnightAction action, const PadButtons& pads)
{
    switch (action) {
    case KnightAction::left: return " \u00b7 \u2190 \u00b7 pad: d-pad, stick";
    case KnightAction::right: return " \u00b7 \u2192 \u00b7 pad: d-pad, stick";
    case KnightAction::jump: return " \u00b7 \u2191 \u00b7 Space \u00b7 pad: " + pad_button_name(pads.jump);
    case KnightAction::give: return " \u00b7 \u2193 \u00b7 pad: " + pad_button_name(pads.give);
    }
    return "";
}

// Needs page.waiting set, which take_controls_event checks before calling. The result is true on
// every path, since an answer to the request never closes the page.
bool wait_for_button(ControlsPage& page, int button, PadButtons& pads)
{
    const KnightAction action = *page.waiting;
    // Tested before the walking actions, so Start cancels the request whichever action it is for.
    if (button == SDL_CONTROLLER_BUTTON_START) {
        page.waiting.reset();
        page.refused.clear();
    } else if (action == KnightAction::left || action == KnightAction::right) {
        page.refused = "Walking stays on the pad's d-pad and stick: a key, or Escape";
    } else if (!movable_pad_button(button)) {
        page.refused = pad_button_name(button) + " is the game's own: another button, or Escape";
    } else {
        pads = rebound(pads, action, static_cast<SDL_GameControllerButton>(button));
        page.waiting.reset();
        page.refused.clear();
    }
    return true;
}

bool wait_for_key(ControlsPage& page, const SDL_Event& event, KnightKeys& keys, SDL_Keycode (*key_at)(SDL_Scancode))
{
    // The scancode is the key's place on the board, so a binding stays on that place when the
    // layout changes.
    const SDL_Scancode key = event.key.keysym.scancode;
    // Escape must come before the kept_key test: here it ends the request and leaves the old key
    // bound.
    if (key == SDL_SCANCODE_ESCAPE) {
        page.waiting.reset();
        page.refused.clear();
    } else if (const char* kept = kept_key(key, key_at)) {
        page.refused = key_name(key, key_at) + " is the game's own, for " + kept + ": another key, or Escape";
    } else {
        keys = rebound(keys, *page.waiting, key);
        page.waiting.reset();
        page.refused.clear();
    }
    return true;
}

}  // namespace

std::string key_name(SDL_Scancode key, SDL_Keycode (*key_at)(SDL_Scancode))
{
    // The layout decides first: on a German board the place SDL calls Y carries the name "Z". The
    // place's own name serves only where the layout gives none, and "?" where neither does.
    const SDL_Keycode code = key_at(key);
    const char* name = code == SDLK_UNKNOWN ? "" : SDL_GetKeyName(code);
    if (name && *name)
        return name;
    const char* place = SDL_GetScancodeName(key);
    return place && *place ? place : "?";
}

bool take_controls_event(ControlsPage& page, const SDL_Event& event, KnightKeys& keys, PadButtons& pads,
                         SDL_Keycode (*key_at)(SDL_Scancode))
{
    // A requested key is caught before press_of can read it as a menu move, so a key that steers
    // the menu can still be bound. Window keys pass by and are dropped below, leaving the request
    // pending.
    if (event.type == SDL_KEYDOWN && !is_window_key(event) && page.waiting) {
        const int button = pad_button_of(event);
        return button >= 0 ? wait_for_button(page, button, pads) : wait_for_key(page, event, keys, key_at);
    }
    const std::optional<Press> press = press_of(event);
    if (!press || page.waiting)
        return true;
    if (press->pause)
        return false;
    // The choice stops at both ends instead of wrapping: up from 0 stays at 0, down from 5 stays
    // at 5.
    if (press->menu_up)
        page.choice = std::max(0, page.choice - 1);
    else if (press->menu_down)
        page.choice = std::min(CONTROLS_LINES - 1, page.choice + 1);
    else if (press->choose) {
        if (page.choice < CONTROLS_DEFAULTS_LINE)
            page.waiting = KNIGHT_ACTIONS[page.choice];
        else if (page.choice == CONTROLS_DEFAULTS_LINE) {
            keys = KnightKeys{};
            pads = PadButtons{};
        }
        else
            return false;
    }
    return true;
}

std::string controls_foot(const ControlsPage& page, const KnightKeys& keys)
{
    // Comes before the waiting test because the request is still pending after a refusal, and its
    // prompt would hide the reason.
    if (!page.refused.empty())
        return page.refused;
    if (page.waiting)
        return std::string("Press the new key or pad button for ") + action_name(*page.waiting) +
            " \u00b7 Escape: keep it";
    return key_name(keys.jump) + "/" + key_name(keys.give) +
        " or arrows: choose \u00b7 Enter: change or choose \u00b7 Esc: back";
}

std::string pad_button_name(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "south (A)";
    case SDL_CONTROLLER_BUTTON_B: return "east (B)";
    case SDL_CONTROLLER_BUTTON_X: return "west (X)";
    case SDL_CONTROLLER_BUTTON_Y: return "north (Y)";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "right shoulder";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "left stick pressed";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "right stick pressed";
    case SDL_CONTROLLER_BUTTON_START: return "Start";
    case SDL_CONTROLLER_BUTTON_BACK: return "Back";
    // Worded to fit the refusal sentence in wait_for_button, which puts this name at its start.
    default: return "that button";
    }
}

// Row order matters: Defaults must land at 4 and Back at 5 to match the constants
// take_controls_event compares with. Rows from 6 on are only for reading, as the choice never gets
// that far.
std::vector<ControlsRow> controls_lines(const KnightKeys& keys, const PadButtons& pads)
{
    std::vector<ControlsRow> lines;
    for (KnightAction action : KNIGHT_ACTIONS)
        lines.push_back({action_name(action), key_name(keys[action]) + also(action, pads)});
    lines.push_back({"Defaults", "the keys as the game came"});
    lines.push_back({"Back", ""});
    lines.push_back({"Pause", "Escape \u00b7 P \u00b7 pad: Start"});
    lines.push_back({"Music", "M"});
    lines.push_back({"Back, from a list", "Escape \u00b7 pad: east (B)"});
    lines.push_back({"Levels", "L at the title \u00b7 pad: north (Y)"});
    lines.push_back({"Full screen", "F11 \u00b7 Alt+Enter"});
    lines.push_back({"Controls", "K at the title \u00b7 the pause menu"});
    return lines;
}

}  // namespace orvellin
