// SPDX-License-Identifier: MIT
#pragma once
// Scripted play: the game's own start-up, frame loop and drawing, with the
// events and held keys taken from a script and the state printed after
// every frame as one JSON object per line.

#include "main.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// One directive in eight bytes: a long script of short lines must not take
// many times its own size once read.
struct Directive {
    enum Kind : uint8_t { hold, press, quit, frames, shot } kind = hold;
    HeldKeys keys;       // hold
    uint32_t value = 0;  // press: the key code; frames: the count; shot: an index into Script::files
};

struct Script {
    std::vector<Directive> steps;
    std::vector<std::string> files;  // the file names of the shots
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads and checks a whole script; throws ScriptError naming the line. Lines
// end and a byte-order mark is skipped as in the level file.
Script parse_script(std::string_view text);

// The key a press directive queues.
SDL_Keycode key_of(const Directive& d);

// The event a press or quit directive queues, as the driver delivers it.
SDL_Event scripted_event(const Directive& d);

// One trace line (without the line end) for the frame just presented.
std::string trace_line(const Game& game, long frame);

// Shortest decimal form that reads back as the same double.
std::string format_double(double value);
// The same for a finite value, without std::to_chars, which the WebAssembly
// toolchain's C++ library lacks for doubles.
std::string shortest_double(double value);

// One line of JSON, items separated by ", " and keys by ": ", as the
// trace has always been written.
std::string trace_text(const nlohmann::ordered_json& value);

// orvellin-replay [--realtime] [--last] SCRIPT; returns the exit status.
int replay_main(int argc, char** argv, std::ostream& out, std::ostream& err);
