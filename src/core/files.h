// SPDX-License-Identifier: MIT
#pragma once
// Reading and writing the game's files: the level and the replay scripts share
// one idea of a file that cannot be read and of where a line ends, and a
// written file is never left half written.

#include <string>
#include <string_view>

namespace orvellin {

// Reads everything from an open descriptor into `text`. Returns 0, or the
// errno of the read that failed (a directory gives EISDIR).
int read_all(int fd, std::string& text);

// Reads a whole file. Returns "" or the reason it could not be read, as
// strerror words it.
std::string read_text_file(const std::string& path, std::string& text);

// Writes a whole file; returns 0 or the errno of what failed. A new or
// regular file is written beside its place and renamed into it, so that a
// failed write leaves no partial file and keeps any older one. A symbolic
// link is refused (ELOOP, as open's O_NOFOLLOW): written through, it would
// put the bytes wherever it points; anything else (a device, a pipe) can
// only be written where it is.
int save_file(const std::string& path, std::string_view bytes);

// Walks the lines of a text without copying it. Lines end at "\n", "\r\n" or
// a lone "\r"; a line end at the very end of the text starts no further line;
// a UTF-8 byte-order mark at the start is no part of the first line.
class LineReader {
public:
    explicit LineReader(std::string_view text);
    bool next(std::string_view& line);

private:
    std::string_view rest_;
};

}  // namespace orvellin
