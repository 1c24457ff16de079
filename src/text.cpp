// SPDX-License-Identifier: MIT
#include "text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reads whole files through POSIX calls and cuts text into lines. read_text_file opens the path
// and lets read_all append to the caller's string, so earlier content stays in front and a failed
// read leaves what arrived before it. LineReader hands out views into its text, which must outlive
// them.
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
            // A signal came before any byte was read, so trying again loses nothing.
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
    // In "a\r\nb" end is 1 and after becomes 3, leaving "b"; stopping at 2 would yield an extra
    // empty line.
    if (rest_[end] == '\r' && after < rest_.size() && rest_[after] == '\n')
        ++after;
    rest_.remove_prefix(after);
    return true;
}
