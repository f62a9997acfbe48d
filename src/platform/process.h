// The process made ready for the run, and what a failure of its memory
// becomes.
//
// prepare_process is the first thing the program does, before it makes any
// text:
//  1. The stack the run needs (kRunStackDepth) is touched. A stack's growth
//     is no allocation that can fail softly: a stack that cannot grow ends
//     the process with a signal. So a limit on the address space or on the
//     stack that is too small for the run is met here, before the first step.
//     Where the system's limits show the stack ample (stack_is_ample), it is
//     touched with no handler of that signal set and reset around it.
//  2. A reserve of memory (kMemoryReserve) is taken, and every allocation
//     failure from then on is handled as below.
// prepare_standard_streams follows once it is known that a run follows
// (the help and the version report a closed standard output as a refusal of
// their text), before any file of the run is opened: each standard stream
// that is closed (on POSIX the descriptors 0, 1 and 2) is opened on the
// null device. A file the run opens would otherwise take its place: with
// the standard output closed, the planner file would get descriptor 1 and
// a failure report would be written into it.
//
// A start-up that fails writes its report to the standard output, a line
// end, the message and a line end ("\r\nOut of memory\r\n"), and the program
// ends with the error's number as its exit status, having opened, created or
// changed no file: the refusal's number when a stream cannot be opened on
// the null device; 7, "Out of memory", when the reserve cannot be had or any
// allocation fails before the run begins; 255 after "run-time error R6000"
// and "- stack overflow" when the stack cannot grow.
//
// Once the run has begun (begin_run), an allocation that fails gives the
// reserve back and throws std::bad_alloc, which the run reports as error 7,
// "Out of memory", as any failure. The failure's report, the closing of the
// files and the closing prompt then have the reserve's memory: the end of
// the run gives it back for them (give_back_reserve) whatever the failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "errors/run_error.h"

namespace tarnweld {

// The stack the run needs below the frame of main, with a wide margin: the
// deepest run measured (a break at the prompt, then the closing prompt, in
// a UTF-8 locale) completes under a limit of 16 KiB on the whole stack,
// arguments, environment and loader included.
inline constexpr std::size_t kRunStackDepth = 64 * 1024;

// The stack limit from which the run's stack is had whatever the start has
// used: a system lets the arguments and the environment take at most a
// quarter of the stack's limit, which leaves 12 times kRunStackDepth.
inline constexpr std::uint64_t kAmpleStack = 16 * kRunStackDepth;
inline constexpr std::uint64_t kNoLimit = UINT64_MAX;

// Whether the stack can grow by kRunStackDepth for certain under a limit on
// the stack and one on the address space (in bytes, kNoLimit for none): a
// stack limit of at least kAmpleStack and no limit on the address space,
// which a growing stack could meet. Example: 8 MiB and no limit give true;
// 8 MiB and a 1 GiB address space, false.
[[nodiscard]] constexpr bool stack_is_ample(std::uint64_t stack_limit,
                                            std::uint64_t address_space_limit) {
  return stack_limit >= kAmpleStack && address_space_limit == kNoLimit;
}

// The memory kept for the end of the run: its report, its closing and the
// closing prompt take a few KiB at most (the screen's buffer may double).
inline constexpr std::size_t kMemoryReserve = 64 * 1024;

// Makes the process ready; gives 0, or the exit status of a start-up that
// failed, its report written.
[[nodiscard]] int prepare_process();

// Opens each closed standard stream on the null device; gives 0, or the
// exit status of a start-up that failed, its report written.
[[nodiscard]] int prepare_standard_streams();

// From here on an allocation failure is the run's: std::bad_alloc, thrown
// after the reserve is given back.
void begin_run();

// Gives the reserve back to the allocator, if it is still held.
void give_back_reserve();

// For an allocation the system refused itself (ENOMEM) rather than through
// operator new: before the run, a failure of the start-up; in the run,
// error 7 raised at `where`, after the reserve is given back.
[[noreturn]] void raise_out_of_memory(Site where = Site::current());

}  // namespace tarnweld
