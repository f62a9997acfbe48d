#!/usr/bin/env python3
"""Measures tarnweld against its performance budget and its fair floor.

On the largest section of the budget (28,000 bytes: 1,400 NDB and VOR
records, each with its listing line and its planner record):

  instructions per record   callgrind's count of a full run less that of an
                            early-end run (a scenery of the same size whose
                            section is too small to be walked), / 1,400;
                            repeatable on a noisy machine          budget 610
  wall-time ratio           median over paired runs (at least 60) of the
                            full run's time over the floor's: tarnweld_floor
                            (floor.cc) makes the system calls a run must
                            make, plain, with the same byte counts, and
                            nothing else                         budget 1.10
  peak memory               median difference of the peak resident size,
                            full run less early-end run          budget 1 MiB

and, shown beside them, the start-up: the instructions of the early-end run
and of the floor's whole run, and the shared libraries each names. The
floor is the fair one when it is linked as tarnweld is, with the C++
runtime linked in (CMakeLists.txt): a floor that loads libstdc++ starts
slower than the tool it is held against, and this script says so.

Usage: measure.py TARNWELD [--floor TARNWELD_FLOOR] [--check] [--pairs N]
The floor is bench/tarnweld_floor beside TARNWELD unless given (the build
tree's layout). With --check the exit status is 1 when the instruction
count or the peak memory is over its budget, which makes it a CTest test
(bench/CMakeLists.txt registers it as performance_budget). The instruction
budget's goal is 600 a record; the check's limit is 610, because a few
percent of the count are the C library's copy and fill routines, which it
picks by processor, so that another machine counts a few more or fewer.
The wall-time ratio is
shown, never checked: on a shared machine a clock fails by chance.
Without valgrind nothing is measured and the exit status is 77, which CTest
takes as skipped.
"""
import argparse
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

RECORDS = 1400
RECORD_LENGTH = 20
PLANNER_RECORD = 300
HEADER_SIZE = 73
BUDGET_INSTRUCTIONS = 610
BUDGET_RATIO = 1.10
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


def run(command, directory, out=os.devnull):
    """Runs a command once, its standard output into `out`; gives (seconds,
    peak resident KiB, status)."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.chdir(directory)
        fd = os.open(out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o666)
        os.dup2(fd, 1)
        os.execv(command[0], command)
    _, status, usage = os.wait4(pid, 0)
    return time.perf_counter() - start, usage.ru_maxrss, os.waitstatus_to_exitcode(status)


def output_sizes(directory, screen):
    """The sizes of what a run on FULL wrote: screen, listing, planner."""
    return (os.path.getsize(os.path.join(directory, screen)),
            os.path.getsize(os.path.join(directory, 'FULL.nav')),
            os.path.getsize(os.path.join(directory, 'FULL.FPD')))


def floor_command(tool, floor, directory):
    """The floor's command for the byte counts of the tool's run on FULL; the
    floor's run is checked to write as many bytes."""
    screen = os.path.join(directory, 'screen.out')
    _, _, status = run([tool, 'FULL'], directory, screen)
    if status != 0:
        raise RuntimeError('the full run failed: status %d' % status)
    sizes = output_sizes(directory, screen)
    if sizes[2] != RECORDS * PLANNER_RECORD:
        raise RuntimeError('the full run wrote %d planner bytes' % sizes[2])
    command = [floor, 'FULL', str(sizes[0]), str(sizes[1]), str(RECORDS)]
    _, _, status = run(command, directory, screen)
    if status != 0 or output_sizes(directory, screen) != sizes:
        raise RuntimeError('the floor does not write what the tool writes: status %d, %s, %s'
                           % (status, output_sizes(directory, screen), sizes))
    return command


def instructions(command, directory):
    """callgrind's count of the instructions of one run of `command`."""
    out = os.path.join(directory, 'callgrind.out')
    result = subprocess.run(
        ['valgrind', '--tool=callgrind', '--callgrind-out-file=' + out] + command,
        cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    for line in result.stderr.splitlines():
        if 'Collected :' in line:
            return int(line.split(':')[-1].strip().replace(',', ''))
    raise RuntimeError('callgrind printed no count:\n' + result.stderr)


def shared_libraries(program):
    """The shared libraries the program names for the loader to map (their
    names stand in its dynamic string table), the loader itself left out."""
    with open(program, 'rb') as f:
        names = re.findall(rb'(?<=\0)lib[A-Za-z0-9_+-]*\.so(?:\.[0-9]+)*(?=\0)', f.read())
    return sorted({n.decode() for n in names})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('tool')
    parser.add_argument('--floor')
    parser.add_argument('--check', action='store_true')
    parser.add_argument('--pairs', type=int, default=61)
    args = parser.parse_args()
    if shutil.which('valgrind') is None:
        print('valgrind not found: the budget is not measured')
        return SKIPPED
    tool = os.path.abspath(args.tool)
    floor = os.path.abspath(args.floor or
                            os.path.join(os.path.dirname(tool), 'bench', 'tarnweld_floor'))
    directory = tempfile.mkdtemp(prefix='tarnweld-budget-')
    try:
        with open(os.path.join(directory, 'FULL.sc1'), 'wb') as f:
            f.write(scenery(RECORDS * RECORD_LENGTH))
        with open(os.path.join(directory, 'EARLY.sc1'), 'wb') as f:
            f.write(scenery(8))
        floor_run = floor_command(tool, floor, directory)

        full, early = (instructions([tool, n], directory) for n in ('FULL', 'EARLY'))
        per_record = (full - early) / RECORDS
        floor_instructions = instructions(floor_run, directory)

        # The tool and the floor alternate which goes first in a pair, so
        # that neither is always the one after the early-end run.
        ratios, memory, tool_times, floor_times = [], [], [], []
        for i in range(args.pairs):
            timed = {}
            for name in (('tool', 'floor') if i % 2 == 0 else ('floor', 'tool')):
                timed[name] = run([tool, 'FULL'] if name == 'tool' else floor_run, directory)
            t_early, m_early, s_early = run([tool, 'EARLY'], directory)
            (t_full, m_full, s_full), (t_floor, _, s_floor) = timed['tool'], timed['floor']
            if s_full != 0 or s_floor != 0 or s_early != 0:
                raise RuntimeError('a run failed: status %d, %d, %d' % (s_full, s_floor, s_early))
            ratios.append(t_full / t_floor)
            memory.append(m_full - m_early)
            tool_times.append(t_full)
            floor_times.append(t_floor)
        ratio = statistics.median(ratios)
        extra_memory = statistics.median(memory)
    finally:
        shutil.rmtree(directory)

    # (label, value, budget, form, checked)
    figures = [
        ('instructions per record beyond an early end', per_record, BUDGET_INSTRUCTIONS, '%.0f',
         True),
        ('wall time, full run / fair floor (median of %d pairs)' % args.pairs, ratio, BUDGET_RATIO,
         '%.2f', False),
        ('peak memory beyond an early end, KiB (median)', extra_memory, BUDGET_MEMORY_KIB, '%.0f',
         True),
    ]
    over = False
    for label, value, budget, form, checked in figures:
        mark = 'ok' if value <= budget else 'OVER'
        if checked:
            over = over or value > budget
        else:
            mark += ' (shown, not checked)'
        print('%-62s %10s  budget %s  %s' % (label, form % value, form % budget, mark))
    print('median wall time: full run %.2f ms, floor %.2f ms' %
          (1000 * statistics.median(tool_times), 1000 * statistics.median(floor_times)))
    print('start-up: the early-end run %d instructions, the floor\'s whole run %d '
          '(full run %d)' % (early, floor_instructions, full))
    for name, program in (('tarnweld', tool), ('the floor', floor)):
        libraries = shared_libraries(program)
        print('shared libraries of %s: %s' % (name, ' '.join(libraries) or 'none'))
        if any(n.startswith('libstdc++.so') for n in libraries):
            print('note: %s loads the shared C++ runtime; the fair floor and the tool both '
                  'have it linked in' % name)
    return 1 if args.check and over else 0


if __name__ == '__main__':
    sys.exit(main())
