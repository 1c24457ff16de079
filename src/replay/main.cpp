// SPDX-License-Identifier: MIT
#include "replay/driver.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Must come before any output; unsynced, std::cout can buffer the long trace itself.
    std::ios::sync_with_stdio(false);
    return orvellin::replay_main(argc, argv, std::cout, std::cerr);
}
