// SPDX-License-Identifier: MIT
#include "core/folder.h"

#include "core/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvellin {

namespace {

// Whatever is neither missing nor a regular file is refused with the errno
// that names it best; the caller may ask type_of for the words.
int refusal(mode_t type)
{
    if (type == S_IFLNK)
        return ELOOP;
    return type == S_IFDIR ? EISDIR : EEXIST;
}

bool is_one_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A name beside `name` that no one else is likely to pick: several of the
// program's threads, or several programs, may write in one folder at once.
std::string part_name(const std::string& name)
{
    static std::atomic<unsigned long> count{0};
    unsigned long long mix = static_cast<unsigned long long>(getpid()) * 0x9E3779B97F4A7C15ull
                             ^ static_cast<unsigned long long>(count++) * 0xBF58476D1CE4E5B9ull
                             ^ static_cast<unsigned long long>(
                                 std::chrono::steady_clock::now().time_since_epoch().count());
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string part = name + ".";
    for (int i = 0; i < 6; ++i, mix /= 62)
        part += letters[mix % 62];
    return part;
}

}  // namespace

Folder::~Folder()
{
    if (fd_ >= 0)
        close(fd_);
}

Folder::Folder(Folder&& other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int Folder::open(const std::string& path)
{
    int fd = ::openat(AT_FDCWD, path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    *this = Folder();
    fd_ = fd;
    return 0;
}

int Folder::open_below(const std::string& relative, Folder& below) const
{
    Folder at;
    at.fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (at.fd_ < 0)
        return errno;
    for (size_t start = 0; start <= relative.size();) {
        size_t end = std::min(relative.find('/', start), relative.size());
        const std::string name = relative.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
            return EINVAL;
        Folder next;
        if (int error = at.open_one(name, next); error != 0)
            return error;
        at = std::move(next);
    }
    below = std::move(at);
    return 0;
}

int Folder::open_one(const std::string& name, Folder& below) const
{
    // Linux says a link is not a folder (ENOTDIR) rather than that it was
    // not followed; a look after tells a link from a file, and a folder
    // there by then was swapped in since the open, which is tried again.
    for (int tries = 0; tries < 3; ++tries) {
        below.fd_ = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (below.fd_ >= 0)
            return 0;
        int error = errno;
        mode_t type = 0;
        if (error != ENOTDIR || type_of(name, type) != 0)
            return error;
        if (type != S_IFDIR)
            return type == S_IFLNK ? ELOOP : ENOTDIR;
    }
    return ELOOP;
}

int Folder::type_of(const std::string& name, mode_t& type) const
{
    struct stat info {};
    type = 0;
    if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    type = info.st_mode & S_IFMT;
    return 0;
}

int Folder::write_file(const std::string& name, std::string_view bytes) const
{
    if (!is_one_name(name))
        return EINVAL;
    mode_t type = 0;
    if (int error = type_of(name, type); error != 0)
        return error;
    if (type != 0 && type != S_IFREG)
        return refusal(type);
    std::string part;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        part = part_name(name);
        fd = ::openat(fd_, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    int error = write_and_close(fd, bytes);
    if (error == 0)
        error = place(part, name);
    if (error != 0)
        ::unlinkat(fd_, part.c_str(), 0);
    return error;
}

int Folder::place(const std::string& part, const std::string& name) const
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    // Taking a free name needs no look first; a name taken since the look
    // above is looked at again, so that only a regular file is replaced.
    if (::renameat2(fd_, part.c_str(), fd_, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    mode_t type = 0;
    if (int error = type_of(name, type); error != 0)
        return error;
    if (type != 0 && type != S_IFREG)
        return refusal(type);
    return ::renameat(fd_, part.c_str(), fd_, name.c_str()) == 0 ? 0 : errno;
}

int Folder::write_in_place(const std::string& name, std::string_view bytes) const
{
    if (!is_one_name(name))
        return EINVAL;
    int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? errno : write_and_close(fd, bytes);
}

int Folder::remove_file(const std::string& name) const
{
    if (!is_one_name(name))
        return EINVAL;
    mode_t type = 0;
    if (int error = type_of(name, type); error != 0)
        return error;
    if (type == 0)
        return 0;
    if (type != S_IFREG)
        return refusal(type);
    // Without AT_REMOVEDIR a folder swapped in since is not removed.
    return ::unlinkat(fd_, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
}

const char* type_words(mode_t type)
{
    switch (type & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a folder";
    case S_IFLNK: return "a symbolic link";
    case S_IFIFO: return "a named pipe (FIFO)";
    case S_IFSOCK: return "a socket";
    case S_IFCHR:
    case S_IFBLK: return "a device";
    default: return "nothing";
    }
}

}  // namespace orvellin
