// SPDX-License-Identifier: MIT
#include "app/game.h"

// Hands the command line to orvellin::play, whose result is the exit status.
int main(int argc, char** argv)
{
    return orvellin::play(argc, argv);
}
