// SPDX-License-Identifier: MIT
#pragma once
// Runs the game's programs as a person or a desktop would: in a directory
// of their own, with their output captured, ended by a signal if asked.

#include <string>
#include <utility>
#include <vector>

struct RunResult {
    bool exited = false;    // ended by returning from main (or exit)
    int status = -1;        // its exit status
    std::string out;
    std::string err;
    double cpu_seconds = 0; // user + system time of the program
    double wall_seconds = 0;
    long max_rss_kb = 0;    // the most resident memory it held
};

struct RunOptions {
    std::string cwd;
    std::vector<std::pair<std::string, std::string>> env;  // set (or, with an empty value, unset)
    double terminate_after = -1;                            // send SIGTERM after this many seconds
    double timeout = 120;                                   // then SIGKILL and report
    std::string input = "/dev/null";                        // opened as standard input
};

RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    std::string path;
    void write(const std::string& name, const std::string& text) const;
};

// A resource directory for one test: the game's own sprites, music and font
// (linked, or copied when the test is to change them) and a level of its own.
void lay_out_data(const ScratchDir& dir, const std::string& level, bool copy = false);
