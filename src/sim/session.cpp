// SPDX-License-Identifier: MIT
#include "sim/session.h"

#include "sim/level.h"

#include <utility>

namespace orvellin {

Session::Session(const std::string& level_text, const std::string& name)
    : Session(std::make_shared<const Level>(load_level_text(level_text, name)))
{
}

Session::Session(std::shared_ptr<const Level> level) : level_(std::move(level)), state_(start_state(*level_)) {}

std::unique_ptr<Session> Session::from_file(const std::string& file_name)
{
    return std::make_unique<Session>(std::make_shared<const Level>(load_level(file_name)));
}

}  // namespace orvellin
