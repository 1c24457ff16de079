// SPDX-License-Identifier: MIT
#include "solver.h"

#include <iostream>

// Runs the solver on the standard streams and exits with its status.
int main(int argc, char** argv)
{
    return solve_main(argc, argv, std::cout, std::cerr);
}
