#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the benchmark's levels and scripts into a directory.

usage: make_levels.py OUT_DIR

Levels: closed border, two-row floors every six rows with a gap at alternate
ends, a few dozen gifts, the knight bottom left and the princess bottom right;
at 100 x 30, 400 x 100 and 1000 x 200 tiles. And a tall 30 x 520 shaft, closed,
whose knight stands under two columns of 1,000 gifts beside the princess: the
blocks script sets 500 of them down under him, one on another.
"""
import os
import sys

GIFTS = "abcdefghij"


def closed(width, height):
    rows = [["." for _ in range(width)] for _ in range(height)]
    for c in range(width):
        rows[0][c] = rows[height - 1][c] = "9"
    for r in range(height):
        rows[r][0] = rows[r][width - 1] = "9"
    return rows


def floors_level(width, height):
    rows = closed(width, height)
    floor_rows = range(6, height - 2, 6)
    for n, r in enumerate(floor_rows):
        gap = range(2, 6) if n % 2 else range(width - 6, width - 2)
        for c in range(1, width - 1):
            if c not in gap:
                rows[r][c] = rows[r + 1][c] = "2"
    # A few dozen gifts on the floors, spread over the level.
    count = 0
    for n, r in enumerate(list(floor_rows) + [height - 1]):
        for c in range(7 + 3 * n % 11, width - 7, max(6, width // 6)):
            if count < 40 and rows[r - 1][c] == ".":
                rows[r - 1][c] = GIFTS[count % 10]
                count += 1
    rows[height - 2][3] = "x"
    rows[height - 2][width - 4] = "y"
    return rows


def shaft_level():
    width, height = 30, 520
    rows = closed(width, height)
    knight_col, princess_col = 8, 15
    for r in range(2, height - 2):
        rows[r][knight_col] = GIFTS[r % 10]
        rows[r][knight_col + 1] = GIFTS[(r + 3) % 10]
    rows[height - 2][knight_col] = "x"
    rows[height - 2][princess_col] = "y"
    return rows


def write(path, rows):
    with open(path, "w") as f:
        f.write("\n".join("".join(r) for r in rows) + "\n")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for w, h in [(100, 30), (400, 100), (1000, 200)]:
        write(os.path.join(out, f"floors_{w}x{h}.txt"), floors_level(w, h))
    write(os.path.join(out, "shaft.txt"), shaft_level())
    # S on every frame takes a gift or gives it; a set-down needs the knight
    # standing, which he is on every other frame. These 1,001 presses place
    # exactly 500 blocks, the last on frame 1,003.
    with open(os.path.join(out, "deliver500.txt"), "w") as f:
        f.write("press return\nframes 2\n")
        f.write("press s\nframes 1\n" * 1001)


if __name__ == "__main__":
    main()
