// SPDX-License-Identifier: MIT
#pragma once
// Where the game's data files are found.

#include <string>

namespace orvellin {

// The directory every data path is resolved against: the unpack directory
// when running from the self-unpacking package, otherwise the current
// working directory (never the directory of the program file).
std::string resource_dir();
std::string resource_path(const std::string& path);

// While one lives, the decoders' own notes on standard error (libpng's and
// libmpg123's) go nowhere: a file that fails is reported once, by us, on one
// line that names it.
class QuietDecoders {
public:
    QuietDecoders();
    ~QuietDecoders();
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;

private:
    int saved_stderr_;
};

}  // namespace orvellin
