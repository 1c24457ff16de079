// SPDX-License-Identifier: MIT
#pragma once
// Reading and writing the game's files: the level and the replay scripts share
// one idea of a file that cannot be read and of where a line ends, and a
// written file is never left half written.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvellin {

// A kind of text file the game reads whole (a level, a script): the most it
// may hold, and the words that refuse one larger. Every such file is read
// into memory at once, so the cap is what bounds the memory a hostile one
// can take; each is far above any real file of its kind (see files.cpp).
struct TextKind {
    size_t most_bytes;
    const char* too_large;  // the reason a larger file is refused
};
extern const TextKind LEVEL_TEXT;
extern const TextKind SCRIPT_TEXT;

// Reads a whole file of `kind` into `text`. Only a regular file is read: it
// is opened without blocking, so that a FIFO with no writer or a device is
// refused at once ("not a regular file") instead of waiting or flooding
// memory. Returns "" or the reason it could not be read: a file system error
// as strerror words it, a file that is not regular, or one over the cap.
std::string read_text_file(const std::string& path, const TextKind& kind, std::string& text);

// The same from an open descriptor, as standard input is: any kind of file
// but a directory, since a pipe is how a script is usually handed over;
// reading stops past the cap all the same, so a device cannot flood it.
std::string read_text_stream(int fd, const TextKind& kind, std::string& text);

// Writes a whole file; returns 0 or the errno of what failed. A new or
// regular file is written beside its place and renamed into it, so that a
// failed write leaves no partial file and keeps any older one. A symbolic
// link is refused (ELOOP, as open's O_NOFOLLOW): written through, it would
// put the bytes wherever it points; anything else (a device, a pipe) can
// only be written where it is.
int save_file(const std::string& path, std::string_view bytes);

// Writes all of `bytes` to an open descriptor and closes it; returns 0 or
// the errno of the first write or the close that failed.
int write_and_close(int fd, std::string_view bytes);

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
