// SPDX-License-Identifier: MIT
#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvellin {

// The caps, each far above any real file of its kind and far below what
// would strain a machine. The shipped level is 1,881 bytes (33 rows) and the
// largest the benchmarks make, 1,000 by 200 tiles, some 200 KB. A level
// maker's stress test of 20,000 by 3,000 tiles is 60 MB of mostly empty
// space that costs the game only its walls: 64 MiB takes it, and holds a
// level of as many tiles as the loader takes (level.cpp) many times over,
// while the text itself is all a level of empty space costs. The scripts the tests and the solver write
// are a few KB; a script of a hundred megabytes or more has long been
// promised to play (and a test plays one), so 256 MiB.
const TextKind LEVEL_TEXT{64u << 20, "the level file is larger than the 64 MiB a level may be"};
const TextKind SCRIPT_TEXT{256u << 20, "larger than the 256 MiB a script may be"};

namespace {

// Reads to the end, or until more than the cap has come: one byte past it
// is enough to know the file is too large, so a device that never ends
// costs no more than a file at the cap.
std::string read_capped(int fd, const TextKind& kind, std::string& text)
{
    char chunk[1 << 16];
    while (text.size() <= kind.most_bytes) {
        size_t want = std::min(sizeof chunk, kind.most_bytes + 1 - text.size());
        ssize_t got = read(fd, chunk, want);
        if (got == 0)
            return "";
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::strerror(errno);
        }
        text.append(chunk, static_cast<size_t>(got));
    }
    text = std::string();
    return kind.too_large;
}

// What fstat tells before anything is read: a directory, a file over the
// cap, and (where only a regular file will do) anything else, are refused.
std::string refusal_before_reading(int fd, const TextKind& kind, bool regular_only, std::string& text)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode))
        return regular_only ? "not a regular file" : "";
    if (static_cast<unsigned long long>(info.st_size) > kind.most_bytes)
        return kind.too_large;
    // One allocation of the right size: growing by doubling would hold up
    // to twice a large file for a moment.
    text.reserve(static_cast<size_t>(info.st_size));
    return "";
}

}  // namespace

std::string read_text_file(const std::string& path, const TextKind& kind, std::string& text)
{
    text.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
    // come; O_NOCTTY keeps a terminal named here from becoming ours.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    std::string failure = refusal_before_reading(fd, kind, true, text);
    if (failure.empty())
        failure = read_capped(fd, kind, text);
    close(fd);
    return failure;
}

std::string read_text_stream(int fd, const TextKind& kind, std::string& text)
{
    text.clear();
    std::string failure = refusal_before_reading(fd, kind, false, text);
    return failure.empty() ? read_capped(fd, kind, text) : failure;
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


}  // namespace

int write_and_close(int fd, std::string_view bytes)
{
    int error = write_all(fd, bytes);
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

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
