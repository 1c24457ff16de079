// SPDX-License-Identifier: MIT
#include "core/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvellin {

int read_all(int fd, std::string& text)
{
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        // One allocation of the right size: growing by doubling would hold up
        // to twice a large file for a moment.
        text.reserve(text.size() + static_cast<size_t>(info.st_size));
    char chunk[1 << 16];
    while (true) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
}

std::string read_text_file(const std::string& path, std::string& text)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    int error = read_all(fd, text);
    close(fd);
    return error ? std::strerror(error) : "";
}

LineReader::LineReader(std::string_view text) : rest_(text)
{
    if (rest_.substr(0, 3) == "\xEF\xBB\xBF")
        rest_.remove_prefix(3);
}

bool LineReader::next(std::string_view& line)
{
    if (rest_.empty())
        return false;
    size_t end = rest_.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        line = rest_;
        rest_ = {};
        return true;
    }
    line = rest_.substr(0, end);
    size_t after = end + 1;
    if (rest_[end] == '\r' && after < rest_.size() && rest_[after] == '\n')
        ++after;
    rest_.remove_prefix(after);
    return true;
}

namespace {

int write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return 0;
}

int write_and_close(int fd, std::string_view bytes)
{
    int error = write_all(fd, bytes);
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

}  // namespace

int save_file(const std::string& path, std::string_view bytes)
{
    struct stat info {};
    bool exists = lstat(path.c_str(), &info) == 0;
    if (exists && S_ISLNK(info.st_mode))
        return ELOOP;
    if (exists && !S_ISREG(info.st_mode)) {
        // A link put there since is not followed either; rename, below,
        // replaces a link rather than its target.
        int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
        return fd < 0 ? errno : write_and_close(fd, bytes);
    }
    std::string part = path + ".XXXXXX";
    int fd = mkstemp(part.data());
    if (fd < 0)
        return errno;
    // mkstemp makes the file for its owner alone; a picture is for everyone
    // the umask lets read it, like any file the program writes.
    mode_t mask = umask(0);
    umask(mask);
    int error = fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    if (error == 0)
        error = write_and_close(fd, bytes);
    else
        close(fd);
    if (error == 0 && rename(part.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(part.c_str());
    return error;
}

}  // namespace orvellin
