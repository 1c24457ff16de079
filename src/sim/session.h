// SPDX-License-Identifier: MIT
#pragma once
// A game in progress, from its title screen to its end: the one owner of the
// world, the view, the screen shown, the pause's choice, the music's switch,
// the end screen's count and whether the game still runs. Every front end
// (the window, the page, the replay driver, the solver's check of a route,
// the tests) plays a frame through it, so that a rule about a frame is
// written once; putting the level back is its own, from the level it keeps.

#include "sim/camera.h"
#include "sim/frame.h"
#include "sim/input.h"
#include "sim/world.h"

#include <memory>
#include <string>

namespace orvellin {

class Session {
public:
    // A level from its text as the level file holds it; `name` is what an
    // error about it says (GameError, as load_map_text throws).
    Session(std::string level_text, std::string name);
    // A level already loaded, which must outlive the session: the game
    // plays a copy and restarts from the level as given.
    Session(const World& level, int width, int height);
    // A level read from its file (GameError naming it when it cannot be).
    static std::unique_ptr<Session> from_file(const std::string& file_name);
    // The game as it stands, to be played on apart from this one (the
    // solver tries a move in a copy); it restarts from the same level.
    Session(const Session& other);
    Session& operator=(const Session&) = delete;

    // The frame's presses, in the order they came; a front end whose frame
    // brings more presses than it holds at once hands them in parts.
    void take(const Presses& presses);
    // The rest of the frame, once: the world's step in play with the keys
    // held then, the end test and the end screen's count. True when this
    // frame reached the end screen.
    bool finish(const HeldKeys& held);
    // A whole frame.
    bool step(const FrameInput& input)
    {
        take(input.presses);
        return finish(input.held);
    }

    World& world() { return *world_; }
    const World& world() const { return *world_; }
    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }

    ScreenState state = ScreenState::start;
    Controls controls;
    // Frames the end screen has been shown, counting the one that reached
    // it: a key closes it only after END_SCREEN_GRACE of them.
    long end_frames = 0;
    bool run = true;
    // Times the pause menu put the level back, so that a front end may
    // forget what it kept of the level before.
    int restarts = 0;

private:
    void restart();

    // The level as it started: its text, or a loaded copy.
    std::string text_;
    std::string name_;
    const World* level_ = nullptr;
    std::unique_ptr<World> world_;
    Camera camera_;
};

}  // namespace orvellin
