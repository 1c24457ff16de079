// SPDX-License-Identifier: MIT
#pragma once
// Numbers as the trace writes them: the shortest text that reads back as the
// same double.

#include <string>

namespace orvellin {

// Shortest decimal form that reads back as the same double; "null" for a
// value that is not finite.
std::string format_double(double value);
// The same for a finite value, without std::to_chars, which the WebAssembly
// toolchain's C++ library lacks for doubles.
std::string shortest_double(double value);

}  // namespace orvellin
