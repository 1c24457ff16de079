// SPDX-License-Identifier: MIT
// orvellin-solve: the command line on the standard streams.
#include "solver/command_line.h"

#include <iostream>

int main(int argc, char** argv)
{
    return orvellin::solve_main(argc, argv, std::cout, std::cerr);
}
