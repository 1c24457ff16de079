// SPDX-License-Identifier: MIT
#include "solver/solver.h"

#include <iostream>

int main(int argc, char** argv)
{
    return orvellin::solve_main(argc, argv, std::cout, std::cerr);
}
