// SPDX-License-Identifier: MIT
#pragma once
// Reading the game's text files: the level and the replay scripts share one
// idea of a file that cannot be read and of where a line ends.

#include <string>
#include <string_view>

// Reads everything from an open descriptor into `text`. Returns 0, or the
// errno of the read that failed (a directory gives EISDIR).
int read_all(int fd, std::string& text);

// Reads a whole file. Returns "" or the reason it could not be read, as
// strerror words it.
std::string read_text_file(const std::string& path, std::string& text);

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
