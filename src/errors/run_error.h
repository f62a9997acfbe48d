// Run-time errors: the one way a failure ends the run.
//
// An operation that fails calls `raise_error` with the error's number; the
// RunError it throws is caught only at the top of the run, which writes the
// failure report (`failure_report`), closes the open files and ends with the
// error number as its exit status.
//
// The report names the raising place as "SSSS:OOOO": SSSS identifies the
// source file and OOOO is the line, so each place that raises shows its own
// stable location.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnweld {

inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEndOfFile = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;

// A place in the program's source: its file and line. `Site::current()` as
// a default argument gives the caller's place, as the compiler fills it in.
class Site {
 public:
  static constexpr Site current(const char* file = __builtin_FILE(),
                                unsigned line = __builtin_LINE()) {
    return Site(file, line);
  }
  [[nodiscard]] constexpr const char* file_name() const { return file_; }
  [[nodiscard]] constexpr unsigned line() const { return line_; }

 private:
  constexpr Site(const char* file, unsigned line) : file_(file), line_(line) {}
  const char* file_;
  unsigned line_;
};

// The exit status of a run ended by a break (Ctrl+C at the prompt).
inline constexpr int kBreakExitStatus = 130;

struct RunError {
  int number;              // 1 to 255; 0 for a break
  std::uint32_t location;  // high half: source file, low half: line
  bool is_break = false;   // a break: no report is written
};

// Ends the current operation with run-time error `number`, located at `where`
// (by default the caller's line).
[[noreturn]] void raise_error(int number, Site where = Site::current());

// Ends the run as a break, with no report.
[[noreturn]] void raise_break();

// The location a report shows for a raising place.
[[nodiscard]] std::uint32_t site_location(const Site& where);

// The message of an error number; "Unprintable error" for a number without
// an entry. Example: error_message(61) is "Disk full".
[[nodiscard]] std::string_view error_message(int number);

// The failure report, byte for byte: a line end, the message, " in line No
// line number in module TARNWELD at address ", the location as two groups of
// four upper-case hex digits, a line end. Example for error 5 at 1A2B:0042:
// "\r\nIllegal function call in line No line number in module TARNWELD at
// address 1A2B:0042\r\n".
[[nodiscard]] std::string failure_report(const RunError& error);

}  // namespace tarnweld
