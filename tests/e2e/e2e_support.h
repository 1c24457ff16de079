#pragma once

#include "json.h"
#include "process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Plays `script` on `level` through orvellin-replay in a scratch resource
// directory.
struct Replay {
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
        result = run_program(argv, options);
        trace = parse_lines(result.out);
    }
    ScratchDir dir;
    std::vector<std::string> args{"script.txt"};
    std::string input = "/dev/null";
    RunResult result;
    std::vector<Json> trace;
};

inline std::vector<std::string> texts_of(const Json& frame)
{
    std::vector<std::string> texts;
    for (const Json& t : frame["texts"].items)
        texts.push_back(t["text"].s);
    return texts;
}
