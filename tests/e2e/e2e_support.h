// SPDX-License-Identifier: MIT
#pragma once

#include "process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A file that cannot be opened reads as an empty string, with no error raised.
inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string fixture(const std::string& name)
{
    return read_file(std::string(ORVELLIN_FIXTURES_DIR) + "/" + name);
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two, while empty text gives
// none. Tests can therefore count messages by size().
inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A trace, one JSON object per line; a line that is not JSON throws.
inline std::vector<nlohmann::json> parse_trace(const std::string& text)
{
    std::vector<nlohmann::json> frames;
    for (const std::string& line : lines_of(text))
        frames.push_back(nlohmann::json::parse(line));
    return frames;
}

// Plays `script` on `level` through orvellin-replay in a scratch resource
// directory.
struct Replay {
    // Only lays out the files. args and input can still be changed before play, which reads them
    // when it is called.
    Replay(const std::string& level, const std::string& script, bool copy_data = false)
    {
        lay_out_data(dir, level, copy_data);
        dir.write("script.txt", script);
    }
    void play(std::vector<std::pair<std::string, std::string>> env = {})
    {
        std::vector<std::string> argv{ORVELLIN_REPLAY};
        argv.insert(argv.end(), args.begin(), args.end());
        RunOptions options{dir.path, env};
        options.input = input;
        // Stored before the output is parsed, so result still holds the run's status and errors if
        // parse_trace throws. Another call to play replaces both result and trace.
        result = run_program(argv, options);
        trace = parse_trace(result.out);
    }
    ScratchDir dir;
    std::vector<std::string> args{"script.txt"};
    std::string input = "/dev/null";
    RunResult result;
    std::vector<nlohmann::json> trace;
};

// A frame without "texts", or a text without its "text", throws rather than passing for an empty
// screen.
inline std::vector<std::string> texts_of(const nlohmann::json& frame)
{
    std::vector<std::string> texts;
    for (const nlohmann::json& t : frame.at("texts"))
        texts.push_back(t.at("text").get<std::string>());
    return texts;
}
