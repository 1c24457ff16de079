// SPDX-License-Identifier: MIT
#include "sim/session.h"

#include "core/error.h"
#include "core/files.h"
#include "sim/level.h"
#include "sim/world_copy.h"

#include <utility>

namespace orvellin {

Session::Session(std::string level_text, std::string name)
    : text_(std::move(level_text)), name_(std::move(name)), world_(std::make_unique<World>()), camera_(0, 0)
{
    auto [width, height] = load_map_text(*world_, text_, name_);
    camera_ = Camera(width, height);
}

Session::Session(const World& level, int width, int height)
    : level_(&level), world_(copy_world(level)), camera_(width, height)
{
}

Session::Session(const Session& other)
    : state(other.state), controls(other.controls), end_frames(other.end_frames), run(other.run),
      restarts(other.restarts), text_(other.text_), name_(other.name_), level_(other.level_),
      world_(copy_world(*other.world_)), camera_(other.camera_)
{
}

std::unique_ptr<Session> Session::from_file(const std::string& file_name)
{
    std::string text;
    if (std::string failure = read_text_file(file_name, LEVEL_TEXT, text); !failure.empty())
        throw GameError(file_name + ": " + failure);
    return std::make_unique<Session>(std::move(text), file_name);
}

void Session::restart()
{
    // In place, so that what holds the world (the drawing's view of it) holds
    // the level put back.
    if (level_) {
        *world_ = std::move(*copy_world(*level_));
        camera_ = Camera(camera_.width, camera_.height);
    } else {
        World fresh;
        auto [width, height] = load_map_text(fresh, text_, name_);
        *world_ = std::move(fresh);
        camera_ = Camera(width, height);
    }
    ++restarts;
}

void Session::take(const Presses& presses)
{
    for (const Press& press : presses)
        if (take_press(*world_, state, run, end_frames, press, controls))
            restart();
}

bool Session::finish(const HeldKeys& held)
{
    const bool was_end = state == ScreenState::end;
    const bool reached = end_frame(*world_, camera_, state, held);
    if (was_end)
        ++end_frames;
    else if (reached)
        end_frames = 1;
    return reached;
}

}  // namespace orvellin
