// SPDX-License-Identifier: MIT
#pragma once
// A game in progress, from its title screen to its end: its level, shared
// and never changed, and its state, a value. Every front end (the window,
// the page, the replay driver, the solver's check of a route, the tests)
// plays a frame through it, so that a rule about a frame is written once;
// putting the level back is its own, from the level it keeps.

#include "sim/frame.h"
#include "sim/frame_input.h"
#include "sim/level_list.h"
#include "sim/world.h"

#include <memory>
#include <string>

namespace orvellin {

class Session {
public:
    // A level from its text as the level file holds it; `name` is what an
    // error about it says (GameError, as load_level_text throws).
    Session(const std::string& level_text, const std::string& name);
    explicit Session(std::shared_ptr<const Level> level);
    // The game's own level with the title's list of levels to pick from.
    Session(std::shared_ptr<const Level> level, std::shared_ptr<const LevelList> list);
    // A level read from its file (GameError naming it when it cannot be).
    static std::unique_ptr<Session> from_file(const std::string& file_name);
    // A copy plays on apart from this one (the solver tries a move in a
    // copy); both share the level.
    Session(const Session&) = default;
    Session& operator=(const Session&) = default;

    // The frame's presses, in the order they came; a front end whose frame
    // brings more presses than it holds at once hands them in parts.
    void take(const Presses& presses);
    // The rest of the frame, once. True when this frame reached the end
    // screen.
    bool finish(const HeldKeys& held) { return finish_frame(*level_, state_, held); }
    // A whole frame.
    bool step(const FrameInput& input)
    {
        take(input.presses);
        return finish(input.held);
    }

    const Level& level() const { return *level_; }
    const std::shared_ptr<const Level>& shared_level() const { return level_; }
    State& state() { return state_; }
    const State& state() const { return state_; }
    // The title's list; empty when the game has none.
    const LevelList& list() const;
    // The listed level in play, or null for the game's own.
    const ListedLevel* picked() const;

    // Times the level in play was put back (the pause's restart) or changed
    // (a level picked from the list, or left for it), so that a front end
    // may forget what it kept of the level before.
    int restarts = 0;

private:
    void play_listed();
    void go_home(ScreenState screen);

    // The game's own level, played from its title, and the one in play.
    std::shared_ptr<const Level> home_;
    std::shared_ptr<const LevelList> list_;
    std::shared_ptr<const Level> level_;
    State state_;
};

}  // namespace orvellin
