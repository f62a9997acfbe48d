// The process made ready for the run: the first thing the program does,
// before it opens any file or makes any text.
//
// Each standard stream that is closed (on POSIX the descriptors 0, 1 and 2)
// is opened on the null device. A file the run opens would otherwise take
// its place: with the standard output closed, the planner file would get
// descriptor 1 and a failure report would be written into it.
//
// A start-up that fails writes its report to the standard output, a line
// end, the message and a line end ("\r\nPath not found\r\n"), and the
// program ends with the error's number as its exit status, having opened,
// created or changed no file.
#pragma once

namespace tarnweld {

// Makes the process ready; gives 0, or the exit status of a start-up that
// failed, its report written.
[[nodiscard]] int prepare_process();

}  // namespace tarnweld
