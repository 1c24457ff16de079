// SPDX-License-Identifier: MIT
#include "core/resources.h"

#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace orvellin {

namespace {

// The package's launcher runs the game's own copy of the program inside the
// unpack directory, where this marker lies beside it. Nothing in a user's
// environment can make a program built from source believe it was unpacked.
constexpr const char* PACKAGE_MARKER = "orvellin.package";

std::string package_dir()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    std::filesystem::path dir = exe.parent_path();
    if (std::filesystem::is_regular_file(dir / PACKAGE_MARKER, ec))
        return dir.string();
    return {};
}

}  // namespace

std::string resource_dir()
{
    std::string dir = package_dir();
    if (!dir.empty())
        return dir;
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string(".") : cwd.string();
}

std::string resource_path(const std::string& path)
{
    return (std::filesystem::path(resource_dir()) / path).string();
}

QuietDecoders::QuietDecoders() : saved_stderr_(dup(STDERR_FILENO))
{
    int null = open("/dev/null", O_WRONLY);
    if (saved_stderr_ >= 0 && null >= 0)
        dup2(null, STDERR_FILENO);
    if (null >= 0)
        close(null);
}

QuietDecoders::~QuietDecoders()
{
    if (saved_stderr_ >= 0) {
        dup2(saved_stderr_, STDERR_FILENO);
        close(saved_stderr_);
    }
}

}  // namespace orvellin
