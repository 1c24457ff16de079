// SPDX-License-Identifier: MIT
#pragma once
// A data file that cannot be opened or decoded, or a media layer that cannot
// start: the entry point prints the message on one line and exits with 1.

#include <stdexcept>

namespace orvellin {

struct GameError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace orvellin
