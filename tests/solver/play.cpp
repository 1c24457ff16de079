// SPDX-License-Identifier: MIT
// The solver tests' own player: a level stepped frame by frame from a script.
#include "play.h"

#include "app/keys.h"
#include "replay/script.h"
#include "sim/level.h"

#include <fstream>
#include <sstream>

namespace orvellin::testing {

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Frame> frames_of(const std::string& script_text)
{
    const Script script = parse_script(script_text);
    std::vector<Frame> frames;
    play_script(script, [&frames](const ScriptPlayer& player) {
        frames.push_back(player.input());
        return true;
    });
    return frames;
}

} // namespace orvellin::testing
