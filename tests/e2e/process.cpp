// SPDX-License-Identifier: MIT
#include "process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <fcntl.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string; binary mode keeps the bytes as they are.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

ScratchDir::ScratchDir()
{
    std::string pattern = (fs::temp_directory_path() / "orvellin-test-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so it needs the string's own buffer.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory");
    path = pattern;
}

ScratchDir::~ScratchDir()
{
    // The overload with an error code does not throw for a failed removal, which a destructor must
    // not let out.
    std::error_code ec;
    fs::remove_all(path, ec);
}

void ScratchDir::write(const std::string& name, const std::string& text) const
{
    // A name may hold folders, as "pictures/old.txt" does, and an ofstream creates none.
    fs::create_directories((fs::path(path) / name).parent_path());
    std::ofstream(fs::path(path) / name, std::ios::binary) << text;
}

void lay_out_data(const ScratchDir& dir, const std::string& level, bool copy)
{
    for (const char* part : {"sprites", "soundtrack", "fonts"}) {
        fs::path from = fs::path(ORVELLIN_DATA_DIR) / part;
        fs::path to = fs::path(dir.path) / part;
        if (copy)
            fs::copy(from, to, fs::copy_options::recursive);
        else
            fs::create_directory_symlink(from, to);
    }
    dir.write("map.txt", level);
}

RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options)
{
    // Apart from options.cwd, so the capture files do not turn up among what the program left
    // there.
    ScratchDir capture;
    std::string out_path = capture.path + "/out";
    std::string err_path = capture.path + "/err";
    auto started = std::chrono::steady_clock::now();

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    // The child leaves through execv or _exit: a plain exit would run the parent's exit handlers
    // and flush its buffers a second time.
    if (pid == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = open(options.input.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Comes after the opens, so a relative input path is taken from the caller's directory,
        // but a relative argv[0] from the new one.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(126);
        for (const auto& [name, value] : options.env) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }

    RunResult result;
    bool terminated = false;
    int wstatus = 0;
    struct rusage usage {};
    while (true) {
        // wait4 also reports the resources this one child used; with WNOHANG it returns 0 while
        // the child still runs.
        pid_t done = wait4(pid, &wstatus, WNOHANG, &usage);
        if (done == pid)
            break;
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!terminated && options.terminate_after >= 0 && elapsed >= options.terminate_after) {
            kill(pid, SIGTERM);
            terminated = true;
        }
        // Counted from the start, not from the SIGTERM. SIGKILL cannot be caught, so the wait
        // after it may block.
        if (elapsed > options.timeout) {
            kill(pid, SIGKILL);
            wait4(pid, &wstatus, 0, &usage);
            result.err = "(killed after the timeout) ";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.exited = WIFEXITED(wstatus);
    // A program ended by a signal gets -1, which no exit status equals.
    result.status = result.exited ? WEXITSTATUS(wstatus) : -1;
    result.out = slurp(out_path);
    // Appended, so the note about a timeout stays in front.
    result.err += slurp(err_path);
    result.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                         usage.ru_stime.tv_usec / 1e6;
    result.max_rss_kb = usage.ru_maxrss;
    return result;
}
