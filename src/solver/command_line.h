// SPDX-License-Identifier: MIT
#pragma once
// orvellin-solve's command line: which endings to search for and how long,
// where the scripts go, and the one line a result it prints. The search
// itself knows nothing of files or output.

#include <iosfwd>

namespace orvellin {

// orvellin-solve [--ending NAME]... [--seconds N] [--out DIR], run in the
// directory that holds map.txt; the exit status. Each found route is written
// as DIR/ending_NAME.txt and played back before it is reported found.
int solve_main(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace orvellin
