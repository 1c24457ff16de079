// SPDX-License-Identifier: MIT
#include "app/game.h"

int main(int, char**)
{
    return orvellin::play();
}
