// SPDX-License-Identifier: MIT
#pragma once
// orvellin-replay: the game's own start-up, frame loop and drawing, with the
// events and held keys taken from a script and the state printed after
// every frame as one JSON object per line.

#include <iosfwd>

namespace orvellin {

// orvellin-replay [--realtime] [--last] [--shots DIR] SCRIPT; returns the
// exit status.
int replay_main(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace orvellin
