#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Counts the take-off positions from which a jump reaches a platform.

usage: jump_reach.py REPLAY DATA_DIR NAME [NAME...]
       (NAME: crown_to_first, cat_to_star, or "all")

For a climb in the level DATA_DIR/map.txt, from a take-off ledge to a higher
target platform, it plays one replay per take-off position: the knight walks
along the ledge towards the target, holds the direction and W, and the trace
tells where he lands first. A take-off position is the knight's left edge
while he stands on the ledge, at the start of the update in which he jumps;
every one of them from which his body overlaps the ledge is tried. Replays
run two at a time.

To reach every pixel at a walking speed of 5 px, the measurement copies the
level with the ledge's top row extended away from the target and starts the
knight on five different tiles of that extension (a tile is 64 px, so five
neighbouring tiles start him at every remainder of 5). Nothing of the level
between the ledge and the target changes.

Prints, per climb, the number of successful take-off positions of all, and
the successful range(s).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

TILE = 64
KNIGHT_W = 96
KNIGHT_H = 128
WALK = 5


def find_run(rows, row, col):
    """The run of wall tiles in `row` that holds `col`: (first, last)."""
    walls = set("1234579")
    first = last = col
    while first > 0 and rows[row][first - 1] in walls:
        first -= 1
    while last + 1 < len(rows[row]) and rows[row][last + 1] in walls:
        last += 1
    return first, last


def locate(rows, gift, below):
    """The (row, col) of the only `gift` letter; the ledge is `below` rows under it."""
    hits = [(r, c) for r, line in enumerate(rows) for c, ch in enumerate(line) if ch == gift]
    if not hits:
        sys.exit(f"no '{gift}' in the level")
    # The gift highest up in the level is the one on the upper storey.
    r, c = min(hits)
    return r + below, c


def climbs(rows):
    """The climbs measured: name -> (ledge row, ledge cols, target row, target cols, direction)."""
    out = {}
    # The crown sits on its block; the first platform of the upper storey holds the tower.
    lr, lc = locate(rows, "c", 1)
    tr, tc = locate(rows, "h", 1)
    out["crown_to_first"] = (lr, find_run(rows, lr, lc), tr, find_run(rows, tr, tc), +1)
    # The cat's platform (the cat highest up) and the star's platform.
    lr, lc = locate(rows, "d", 1)
    tr, tc = locate(rows, "j", 1)
    out["cat_to_star"] = (lr, find_run(rows, lr, lc), tr, find_run(rows, tr, tc), +1)
    return out


def measuring_map(rows, ledge_row, ledge_cols, direction, start_col):
    """The level with no knight, the ledge extended away from the target by
    eight tiles and the knight standing on `start_col` of the extension."""
    grid = [list(line.replace("x", ".")) for line in rows]
    first, last = ledge_cols
    ext = range(first - 8, first) if direction > 0 else range(last + 1, last + 9)
    for c in ext:
        for r in (ledge_row - 2, ledge_row - 1):
            if grid[r][c] != ".":
                sys.exit(f"no room to extend the ledge at row {r}, column {c}")
        if grid[ledge_row][c] == ".":
            grid[ledge_row][c] = "2"
    grid[ledge_row - 1][start_col] = "x"
    return "\n".join("".join(line) for line in grid) + "\n"


def run(replay, data, frames_walk, pause, key):
    # He can jump only in every second update while on a support; standing
    # still for a frame before the jump decides which of two positions.
    script = (f"press return\nframes 1\nhold {key}\nframes {frames_walk}\n"
              + (f"hold\nframes {pause}\n" if pause else "")
              + f"hold {key} w\nframes 2\nhold {key}\nframes 60\n")
    out = subprocess.run([replay, "-"], cwd=data, input=script, capture_output=True,
                         text=True, check=True).stdout
    return [json.loads(line)["player"] for line in out.splitlines()[1:]]


def outcome(players, target_row, target_cols):
    """(take-off x, landed on the target) or None when he did not jump."""
    for i in range(1, len(players)):
        if players[i]["vy"] < 0 and players[i - 1]["vy"] >= 0:
            take_off = players[i - 1]["x"]
            for p in players[i + 1:]:
                if p["on_ground"]:
                    lo, hi = target_cols[0] * TILE, (target_cols[1] + 1) * TILE
                    on = p["y"] + KNIGHT_H == target_row * TILE and p["x"] < hi and p["x"] + KNIGHT_W > lo
                    return take_off, on
            return take_off, False
    return None


def measure(replay, data, rows, climb):
    ledge_row, ledge_cols, target_row, target_cols, direction = climb
    key = "d" if direction > 0 else "a"
    lo = ledge_cols[0] * TILE - KNIGHT_W + 1
    hi = (ledge_cols[1] + 1) * TILE - 1
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        jobs = []
        first = ledge_cols[0] if direction > 0 else ledge_cols[1]
        for n in range(5):
            start_col = first - 6 + n if direction > 0 else first + 2 + n
            d = os.path.join(tmp, str(n))
            os.mkdir(d)
            for entry in os.listdir(data):
                if entry != "map.txt":
                    os.symlink(os.path.join(os.path.abspath(data), entry), os.path.join(d, entry))
            with open(os.path.join(d, "map.txt"), "w") as f:
                f.write(measuring_map(rows, ledge_row, ledge_cols, direction, start_col))
            start_x = start_col * TILE
            # Walk frames k: the knight stands at start_x + 5k (moving right) when he jumps.
            for k in range(0, 200, 2):
                x = start_x + direction * WALK * k
                if lo - 2 * WALK <= x <= hi + 2 * WALK:
                    jobs += [(d, k, 0), (d, k, 1)]
        with ThreadPoolExecutor(max_workers=2) as pool:
            for r in pool.map(lambda job: outcome(run(replay, *job, key), target_row, target_cols), jobs):
                if r is not None and lo <= r[0] <= hi:
                    results[r[0]] = r[1]
    return lo, hi, results


def ranges(xs):
    xs = sorted(xs)
    out = []
    for x in xs:
        if out and x == out[-1][1] + 1:
            out[-1][1] = x
        else:
            out.append([x, x])
    return ", ".join(f"{a}-{b}" if a != b else f"{a}" for a, b in out)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    replay, data = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(os.path.join(data, "map.txt")) as f:
        rows = [line.strip() for line in f.read().splitlines()]
    all_climbs = climbs(rows)
    names = list(all_climbs) if sys.argv[3:] == ["all"] else sys.argv[3:]
    for name in names:
        lo, hi, results = measure(replay, data, rows, all_climbs[name])
        ok = [x for x, good in results.items() if good]
        missing = (hi - lo + 1) - len(results)
        print(f"{name}: {len(ok)} of {hi - lo + 1} take-off x ({lo}-{hi}) land on the target;"
              f" succeed at {ranges(ok) or 'none'}" + (f"; {missing} not tried" if missing else ""))


if __name__ == "__main__":
    main()
