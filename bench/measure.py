#!/usr/bin/env python3
"""Measures tarnweld against its performance budget.

On the largest section the tool reads (28,000 bytes: 1,400 NDB and VOR
records), the work beyond an early-end run of the same binary is measured
three ways, each against the early-end run of a scenery of the same size:

  instructions per record   callgrind's count of the difference, / 1,400
                            (repeatable on a noisy machine)      budget 2,500
  wall-time ratio           median over paired runs, full / early  budget 2.0
  peak memory               median difference of the peak resident size
                                                                  budget 1 MiB

Usage: measure.py TARNWELD [--check] [--pairs N]
With --check the exit status is 1 when a figure is over its budget, which
makes it a CTest test (bench/CMakeLists.txt registers it as
performance_budget). Without valgrind nothing is measured and the exit
status is 77, which CTest takes as skipped.
"""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

RECORDS = 1400
RECORD_LENGTH = 20
HEADER_SIZE = 73
BUDGET_INSTRUCTIONS = 2500
BUDGET_RATIO = 2.0
BUDGET_MEMORY_KIB = 1024
SKIPPED = 77


def radio_beacon(i):
    """A 20-byte NDB or VOR record whose values vary with i."""
    kind = 29 if i % 2 else 7
    lower = ((i * 7) % 10) << 4 | (i * 3) % 10
    upper = ((i // 10) % 10) << 4 | i % 10
    return (bytes([0]) + struct.pack('<H', RECORD_LENGTH) + b'\0' * 4 +
            struct.pack('<H', (i * 13) % 400) +
            bytes([kind, lower, upper, 0, (i * 37) % 256]) +
            struct.pack('<H', (i * 91) % 65536) +
            bytes([0, (i * 11) % 256]) + struct.pack('<H', (i * 53) % 65536))


def scenery(section_size):
    """The scenery bytes: a header whose section holds `section_size` bytes of
    the 1,400 records, which always follow."""
    records = b''.join(radio_beacon(i) for i in range(RECORDS))
    header = bytearray(HEADER_SIZE)
    struct.pack_into('<HH', header, 8, HEADER_SIZE, HEADER_SIZE + section_size + 1)
    struct.pack_into('<HH', header, 26, 0x8000, 0x1234)
    struct.pack_into('<HH', header, 30, 0x4000, 0x1111)
    struct.pack_into('<H', header, 34, 300)
    header[42:72] = b'Budget scenery'.ljust(30)
    return bytes(header) + records


def run(tool, directory, name):
    """Runs the tool once; gives (seconds, peak resident KiB, status)."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.chdir(directory)
        fd = os.open(os.devnull, os.O_WRONLY)
        os.dup2(fd, 1)
        os.execv(tool, [tool, name])
    _, status, usage = os.wait4(pid, 0)
    return time.perf_counter() - start, usage.ru_maxrss, os.waitstatus_to_exitcode(status)


def instructions(tool, directory, name):
    out = os.path.join(directory, 'callgrind.out')
    result = subprocess.run(
        ['valgrind', '--tool=callgrind', '--callgrind-out-file=' + out, tool, name],
        cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    for line in result.stderr.splitlines():
        if 'Collected :' in line:
            return int(line.split(':')[-1].strip().replace(',', ''))
    raise RuntimeError('callgrind printed no count:\n' + result.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('tool')
    parser.add_argument('--check', action='store_true')
    parser.add_argument('--pairs', type=int, default=31)
    args = parser.parse_args()
    if shutil.which('valgrind') is None:
        print('valgrind not found: the budget is not measured')
        return SKIPPED
    tool = os.path.abspath(args.tool)
    directory = tempfile.mkdtemp(prefix='tarnweld-budget-')
    try:
        with open(os.path.join(directory, 'FULL.sc1'), 'wb') as f:
            f.write(scenery(RECORDS * RECORD_LENGTH))
        with open(os.path.join(directory, 'EARLY.sc1'), 'wb') as f:
            f.write(scenery(8))

        full, early = (instructions(tool, directory, n) for n in ('FULL', 'EARLY'))
        per_record = (full - early) / RECORDS

        ratios, memory = [], []
        for _ in range(args.pairs):
            t_full, m_full, s_full = run(tool, directory, 'FULL')
            t_early, m_early, s_early = run(tool, directory, 'EARLY')
            if s_full != 0 or s_early != 0:
                raise RuntimeError('a run failed: status %d, %d' % (s_full, s_early))
            ratios.append(t_full / t_early)
            memory.append(m_full - m_early)
        ratio = statistics.median(ratios)
        extra_memory = statistics.median(memory)
    finally:
        shutil.rmtree(directory)

    figures = [
        ('instructions per record beyond an early end', per_record, BUDGET_INSTRUCTIONS, '%.0f'),
        ('wall time, full run / early-end run (median of %d pairs)' % args.pairs, ratio,
         BUDGET_RATIO, '%.2f'),
        ('peak memory beyond an early end, KiB (median)', extra_memory, BUDGET_MEMORY_KIB, '%.0f'),
    ]
    over = False
    for label, value, budget, form in figures:
        mark = 'ok' if value <= budget else 'OVER'
        over = over or value > budget
        print('%-62s %10s  budget %s  %s' % (label, form % value, form % budget, mark))
    return 1 if args.check and over else 0


if __name__ == '__main__':
    sys.exit(main())
