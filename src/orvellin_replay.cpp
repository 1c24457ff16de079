// SPDX-License-Identifier: MIT
#include "replay.h"

#include <iostream>

// Runs the replay on the standard streams and exits with its status.
int main(int argc, char** argv)
{
    // Comes before any stream output; after it, the effect is implementation-defined.
    std::ios::sync_with_stdio(false);
    return replay_main(argc, argv, std::cout, std::cerr);
}
