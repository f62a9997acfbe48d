#!/usr/bin/env python3
"""Instructions per call of the pieces of the record walk, under callgrind.

Usage: probe_costs.py COST_PROBE [PIECE ...]

COST_PROBE is the tarnweld_cost_probe program (built with -DTARNWELD_BENCH=ON).
Each piece runs 0 and N times; the difference of callgrind's counts over N
is one call's cost (for "walk", one record's: a call walks 1,400 records).
Without pieces, every piece is measured.
"""
import os
import subprocess
import sys

PIECES = ['walk', 'decode', 'line', 'planner', 'text_whole', 'text_frequency', 'frequency_text',
          'field_grid', 'field_range']
RECORDS = 1400


def count(probe, piece, n):
    result = subprocess.run(
        ['valgrind', '--tool=callgrind', '--callgrind-out-file=' + os.devnull, probe, piece,
         str(n)], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    for line in result.stderr.splitlines():
        if 'Collected :' in line:
            return int(line.split(':')[-1].strip().replace(',', ''))
    raise RuntimeError('callgrind printed no count:\n' + result.stderr)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    probe = os.path.abspath(sys.argv[1])
    for piece in sys.argv[2:] or PIECES:
        n = 20 if piece == 'walk' else 20000
        per_call = (count(probe, piece, n) - count(probe, piece, 0)) / n
        if piece == 'walk':
            per_call /= RECORDS
        print('%-16s %8.1f' % (piece, per_call))
    return 0


if __name__ == '__main__':
    sys.exit(main())
