#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Golden traces: every replay of cases.txt must print exactly the trace, end
with exactly the status, and save exactly the pictures (their decoded pixels)
that expected/NAME.txt holds. A case is kept compactly: the SHA-256 of its
whole trace, which settles whether it changed, and a line a block of 32
frames with a short hash of each frame's line and of each field over the
block, which say where and what changed: a failure names the case, the first
frame that differs and the fields that differ there, and shows what the
driver wrote on standard error.

usage: golden.py REPLAY DATA_DIR                compare
       golden.py REPLAY DATA_DIR --update       write expected/ anew
       golden.py REPLAY DATA_DIR --show NAME    print one case's trace"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
TESTS = HERE.parent
EXPECTED = HERE / "expected"
BLOCK = 32
FIELDS = ["state", "run", "player", "princess", "gifts", "ground_gifts", "camera", "delivered", "message", "texts"]


def short(data):
    return hashlib.sha1(data).hexdigest()[:4]


def pixels(png):
    """The picture's pixels, decoded, as RGBA bytes: a new libpng or zlib that
    writes other bytes for the same picture changes nothing here."""
    out = subprocess.run(["convert", str(png), "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    size = subprocess.run(["identify", "-format", "%wx%h", str(png)], capture_output=True, check=True).stdout
    return size.decode(), hashlib.sha256(out).hexdigest()[:16]


def play(replay, data, name, level, script, pack, scratch):
    """Runs one case in a resource directory of its own: trace lines, exit
    status, standard error and the pictures saved. A case with a pack of
    levels has it as the folder's levels/, and keeps its endings in a save
    folder of its own, so that the list shows what the script found."""
    run_dir = Path(scratch) / name
    run_dir.mkdir()
    for sub in ("sprites", "soundtrack", "fonts"):
        (run_dir / sub).symlink_to(Path(data) / sub)
    shutil.copy(Path(data) / "map.txt" if level == "-" else TESTS / level, run_dir / "map.txt")
    command = [replay, str(TESTS / script)]
    if pack:
        (run_dir / "levels").symlink_to(TESTS / pack)
        command[1:1] = ["--save-dir", "save"]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    done = subprocess.run(command, cwd=run_dir, capture_output=True, env=env)
    shots = [(p.name, *pixels(p)) for p in sorted(run_dir.glob("*.png"))]
    return done.stdout, done.returncode, done.stderr.decode(errors="replace"), shots


def describe(trace, status, shots):
    """The compact form of a case, as expected/NAME.txt holds it."""
    lines = trace.decode(errors="replace").splitlines()
    out = [f"trace {hashlib.sha256(trace).hexdigest()}", f"exit {status}", f"frames {len(lines)}"]
    out += [f"shot {name} {size} {digest}" for name, size, digest in shots]
    out.append("fields " + " ".join(FIELDS))
    for first in range(0, len(lines), BLOCK):
        block = lines[first:first + BLOCK]
        frames = "".join(short(line.encode()) for line in block)
        values = [json.loads(line) for line in block]
        fields = [short(json.dumps([v.get(f) for v in values], sort_keys=True).encode()) for f in FIELDS]
        out.append(f"block {first + 1} {frames} {' '.join(fields)}")
    return out


def differences(want, got, trace):
    """What differs between two compact forms, in words."""
    said = []
    w = {line.split(" ", 1)[0]: line for line in want if not line.startswith(("block", "shot"))}
    g = {line.split(" ", 1)[0]: line for line in got if not line.startswith(("block", "shot"))}
    for key in ("exit", "frames"):
        if w.get(key) != g.get(key):
            said.append(f"{key}: {g.get(key, '-').split(' ', 1)[-1]}, golden {w.get(key, '-').split(' ', 1)[-1]}")
    want_blocks = [line.split(" ") for line in want if line.startswith("block")]
    got_blocks = [line.split(" ") for line in got if line.startswith("block")]
    lines = trace.decode(errors="replace").splitlines()
    for wb, gb in zip(want_blocks, got_blocks):
        if wb == gb:
            continue
        first = int(gb[1])
        frame = first
        for i in range(0, min(len(wb[2]), len(gb[2])), 4):
            if wb[2][i:i + 4] != gb[2][i:i + 4]:
                frame = first + i // 4
                break
        fields = [f for f, a, b in zip(FIELDS, wb[3:], gb[3:]) if a != b]
        said.append(f"frame {frame} is the first that differs, in: {', '.join(fields) or 'the line'}")
        if frame - 1 < len(lines):
            said.append(f"  frame {frame} now: {lines[frame - 1][:400]}")
        break
    want_shots = [line for line in want if line.startswith("shot")]
    got_shots = [line for line in got if line.startswith("shot")]
    for line in sorted(set(want_shots) ^ set(got_shots)):
        side = "now" if line in got_shots else "golden"
        said.append(f"picture differs ({side}): {line[5:]}")
    return said


def cases():
    for line in (HERE / "cases.txt").read_text().splitlines():
        words = line.split()
        if words and not words[0].startswith("#"):
            yield words[0], words[1], words[2], words[3] if len(words) > 3 else None


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    replay, data = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    mode = argv[3] if len(argv) > 3 else "compare"
    failed = False
    with tempfile.TemporaryDirectory() as scratch:
        if mode == "--update":
            EXPECTED.mkdir(exist_ok=True)
            for old in EXPECTED.glob("*.txt"):
                old.unlink()
        for name, level, script, pack in cases():
            if mode == "--show":
                if name == argv[4]:
                    trace, status, errors, _ = play(replay, data, name, level, script, pack, scratch)
                    sys.stdout.write(trace.decode(errors="replace"))
                    sys.stderr.write(errors)
                    print(f"exit {status}")
                continue
            trace, status, errors, shots = play(replay, data, name, level, script, pack, scratch)
            got = describe(trace, status, shots)
            path = EXPECTED / f"{name}.txt"
            if mode == "--update":
                path.write_text(f"# {name}: {level} played by {script}\n" + "\n".join(got) + "\n")
                continue
            want = [line for line in path.read_text().splitlines() if not line.startswith("#")] if path.exists() else []
            if want == got:
                print(f"ok: {name}")
                continue
            failed = True
            print(f"FAIL: {name}" + ("" if want else ": no golden trace"), file=sys.stderr)
            for line in differences(want, got, trace):
                print(f"  {line}", file=sys.stderr)
            if errors:
                print(f"  standard error: {errors.strip()[:2000]}", file=sys.stderr)
    if mode == "--update":
        print(f"wrote {EXPECTED}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
