#!/usr/bin/env python3
"""Runs two builds of tarnweld on the same generated sceneries and compares
everything a user sees: the listing, the planner file, the screen and the
exit status. For a change that must keep the behaviour byte for byte (a
reshaping of the code), run it with the build from before and the build
from after.

The sceneries are random but repeatable (--seed): records of every kind
with random fields, garbage lengths, records cut off by the section's end,
section words that reach past the file, files shorter than the header, and
sections over the size limit. The location in a failure report
("at address SSSS:OOOO") names the raising place in the source, so it moves
with the code; it is masked before the screens are compared.

Usage: compare_runs.py OLD_TARNWELD NEW_TARNWELD [--count N] [--seed S]
Exit status 0 when every run agrees, 1 at the first difference (named).
"""
import argparse
import os
import random
import re
import struct
import subprocess
import sys
import tempfile

HEADER_SIZE = 73
LOCATION = re.compile(rb"at address [0-9A-F]{4}:[0-9A-F]{4}")


def word(value):
    return struct.pack("<H", value & 0xFFFF)


def random_bytes(rng, n):
    return bytes(rng.randrange(256) for _ in range(n))


def record(rng):
    """One record: a known kind with random fields, or a random length."""
    kind = rng.choice(["beacon", "beacon", "ils", "marker", "com", "com_ac", "odd"])
    if kind == "beacon":
        r = bytearray(random_bytes(rng, 20))
        r[1:3] = word(20)
        if rng.random() < 0.5:
            r[9] = 29  # a VOR
        r[10] = rng.randrange(10) * 16 + rng.randrange(10)  # BCD digits
        r[11] = rng.randrange(10) * 16 + rng.randrange(10)
        return bytes(r)
    if kind == "ils":
        r = bytearray(random_bytes(rng, 24))
        r[1:3] = word(24)
        return bytes(r)
    if kind == "marker":
        r = bytearray(random_bytes(rng, 14))
        r[1:3] = word(14)
        r[10] = rng.choice([250, 251, 252, rng.randrange(256)])
        return bytes(r)
    if kind in ("com", "com_ac"):
        n = rng.choice([9, 12, 16, 20, 30, rng.randrange(3, 60)])
        r = bytearray(random_bytes(rng, n))
        r[1:3] = word(n)
        if kind == "com_ac" and n >= 12:
            at = rng.randrange(3, n - 5)
            r[at:at + 2] = b"AC"
        return bytes(r)
    n = rng.choice([0, 1, 2, 3, 32767, 32768, 40000, rng.randrange(65536)])
    r = bytearray(random_bytes(rng, rng.randrange(3, 30)))
    r[1:3] = word(n)
    return bytes(r)


def scenery(rng):
    """A whole scenery file: header, section, perhaps a tail or a cut."""
    shape = rng.random()
    title = bytes(rng.choice(b"ABCDEFGHIJ KLMNOP\x00\xf8\x01") for _ in range(30))
    section = b"".join(record(rng) for _ in range(rng.randrange(1, 40)))
    if shape < 0.05:
        section = b"".join(record(rng) for _ in range(1500))  # past the size limit
    header = bytearray(random_bytes(rng, HEADER_SIZE))
    header[42:72] = title
    start, end = HEADER_SIZE, HEADER_SIZE + len(section) + 1
    if rng.random() < 0.1:
        end += rng.randrange(1, 40)  # the section reaches past the file's end
    if rng.random() < 0.05:
        start, end = rng.randrange(65536), rng.randrange(65536)
    header[8:10] = word(start)
    header[10:12] = word(end)
    data = bytes(header) + section
    if rng.random() < 0.05:
        data = data[:rng.randrange(HEADER_SIZE)]  # shorter than the header
    return data


def run(tool, directory, data):
    with open(os.path.join(directory, "GEN.sc1"), "wb") as f:
        f.write(data)
    for name in ("GEN.nav", "GEN.FPD"):
        path = os.path.join(directory, name)
        if os.path.exists(path):
            os.remove(path)
    done = subprocess.run([tool, "gen"], cwd=directory, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    outputs = {}
    for name in ("GEN.nav", "GEN.FPD"):
        path = os.path.join(directory, name)
        outputs[name] = open(path, "rb").read() if os.path.exists(path) else None
    return done.returncode, LOCATION.sub(b"at address ?", done.stdout), outputs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    statuses = {}
    with tempfile.TemporaryDirectory() as old_dir, tempfile.TemporaryDirectory() as new_dir:
        for i in range(args.count):
            data = scenery(rng)
            old = run(os.path.abspath(args.old), old_dir, data)
            new = run(os.path.abspath(args.new), new_dir, data)
            if old != new:
                what = [name for name, a, b in (("exit status", old[0], new[0]),
                                                ("screen", old[1], new[1]),
                                                ("listing", old[2]["GEN.nav"], new[2]["GEN.nav"]),
                                                ("planner", old[2]["GEN.FPD"], new[2]["GEN.FPD"]))
                        if a != b]
                print(f"scenery {i} (seed {args.seed}): the runs differ in {', '.join(what)}")
                return 1
            statuses[old[0]] = statuses.get(old[0], 0) + 1
    print(f"{args.count} sceneries, every run the same; exit statuses: "
          + ", ".join(f"{k}: {v}" for k, v in sorted(statuses.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
