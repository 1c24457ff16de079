// SPDX-License-Identifier: MIT
#pragma once
// A folder held open while the program writes in it: a name is looked up in
// the folder the handle holds, not by a path walked anew each time, so a
// folder on the way swapped for a symbolic link cannot send a write
// elsewhere. Like save_file, each call returns 0 or an errno.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace orvellin {

class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens `path` as the runner named it: a link there is followed, as the
    // runner's choice ("" is the working directory).
    int open(const std::string& path);
    // Opens `relative` below this folder one name at a time, none of them
    // followed if it is a symbolic link (ELOOP). "" is this folder again.
    int open_below(const std::string& relative, Folder& below) const;
    bool is_open() const { return fd_ >= 0; }

    // Writes a whole file `name` (one name, no slash) beside under a new
    // name and renames it into place, so no reader ever sees half of it and
    // a failed write keeps the older file. Only a regular file is replaced:
    // anything else of that name is left alone, ELOOP for a symbolic link,
    // EISDIR for a folder, EEXIST for anything else (a pipe, a device).
    int write_file(const std::string& name, std::string_view bytes) const;
    // Writes into `name` where it stands, for a device or a pipe that can
    // only be written there; a symbolic link is not followed (ELOOP).
    int write_in_place(const std::string& name, std::string_view bytes) const;
    // Removes `name` if it is a regular file; a missing one is no error.
    // Anything else is left alone, with the errors of write_file.
    int remove_file(const std::string& name) const;
    // What stands at `name`, not followed: `type` is its S_IFMT bits, or 0
    // when nothing is there.
    int type_of(const std::string& name, mode_t& type) const;

private:
    int open_one(const std::string& name, Folder& below) const;
    int place(const std::string& part, const std::string& name) const;

    int fd_ = -1;
};

// A file's type in a few words for a message: "a symbolic link", "a
// folder", "a named pipe (FIFO)", ...
const char* type_words(mode_t type);

}  // namespace orvellin
