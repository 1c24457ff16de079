// SPDX-License-Identifier: MIT
#include "main.h"

int main(int, char**)
{
    return play();
}
