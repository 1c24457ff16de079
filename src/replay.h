#pragma once
// Scripted play: the game's own start-up, frame loop and drawing, with the
// events and held keys taken from a script and the state printed after
// every frame as one JSON object per line.

#include "main.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>
#include <vector>

struct Directive {
    enum Kind { hold, press, quit, frames, shot } kind;
    HeldKeys keys;          // hold
    SDL_Keycode key = 0;    // press
    long count = 0;         // frames
    std::string file;       // shot
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads and checks a whole script; throws ScriptError naming the line.
std::vector<Directive> parse_script(const std::string& text);

// One trace line (without the line end) for the frame just presented.
std::string trace_line(const Game& game, long frame);

// Shortest decimal form that reads back as the same double.
std::string format_double(double value);

// One line of JSON, items separated by ", " and keys by ": ", as the
// trace has always been written.
std::string trace_text(const nlohmann::ordered_json& value);

// orvellin-replay [--realtime] [--last] SCRIPT; returns the exit status.
int replay_main(int argc, char** argv, std::ostream& out, std::ostream& err);
