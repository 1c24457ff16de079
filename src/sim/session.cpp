// SPDX-License-Identifier: MIT
#include "sim/session.h"

#include "sim/level.h"

#include <utility>

namespace orvellin {

// Plays one game over a shared level that play does not change. Each press goes to take_press with
// the level in play and the state, and the turn it returns can restart the world, open a listed
// level or go back to the game's own. A change of level replaces level_ and state_ together and
// carries over the controls, the list's place and the run flag.
Session::Session(const std::string& level_text, const std::string& name)
    : Session(std::make_shared<const Level>(load_level_text(level_text, name)))
{
}

// home_ copies the pointer before level_ moves it away, which relies on home_ being declared
// first. state_ comes last and reads level_, because the parameter is empty by then.
Session::Session(std::shared_ptr<const Level> level) : home_(level), level_(std::move(level)), state_(start_state(*level_)) {}

Session::Session(std::shared_ptr<const Level> level, std::shared_ptr<const LevelList> list) : Session(std::move(level))
{
    // A null or empty list leaves the count at 0, and list() then hands out its empty one.
    if (list && !list->empty()) {
        list_ = std::move(list);
        state_.list.count = static_cast<int>(list_->size());
    }
}

const LevelList& Session::list() const
{
    static const LevelList none;
    return list_ ? *list_ : none;
}

const ListedLevel* Session::picked() const
{
    return state_.list.picked ? &(*list_)[static_cast<size_t>(state_.list.choice)] : nullptr;
}

void Session::take(const Presses& presses)
{
    for (const Press& press : presses) {
        switch (take_press(*level_, state_, press)) {
        case Turn::none: break;
        // Each before the next press, which acts on the level as it turned.
        case Turn::restart:
            put_back(*level_, state_);
            ++restarts;
            break;
        case Turn::play_listed: play_listed(); break;
        case Turn::back_to_list: go_home(ScreenState::levels); break;
        case Turn::leave_list: go_home(ScreenState::start); break;
        }
    }
}

void Session::play_listed()
{
    const ListedLevel& listed = list().at(static_cast<size_t>(state_.list.choice));
    // Leaves before anything is replaced, so the level in play and its state stay as they were.
    if (!listed.level)
        return;  // its refusal shows beside it
    State fresh = start_state(*listed.level);
    fresh.screen = ScreenState::game;
    fresh.controls = state_.controls;
    fresh.list = state_.list;
    // Set after the list's place is copied, as the copy brings the old flag with it; picked()
    // relies on it.
    fresh.list.picked = true;
    fresh.run = state_.run;
    level_ = listed.level;
    state_ = std::move(fresh);
    ++restarts;
}

// The game's own level at its start, shown at `screen`: what the shell keeps
// (the music, the list's highlight) stays.
void Session::go_home(ScreenState screen)
{
    State fresh = start_state(*home_);
    fresh.screen = screen;
    fresh.controls = state_.controls;
    // The pause menu opens on its first line next time, while the other settings stay as the
    // player left them.
    fresh.controls.choice = PauseChoice::resume;
    fresh.list = state_.list;
    fresh.list.picked = false;
    fresh.run = state_.run;
    level_ = home_;
    state_ = std::move(fresh);
    ++restarts;
}

std::unique_ptr<Session> Session::from_file(const std::string& file_name)
{
    return std::make_unique<Session>(std::make_shared<const Level>(load_level(file_name)));
}

}  // namespace orvellin
