#include "errors/run_error.h"

#include <array>
#include <utility>

#include "errors/line_end.h"

namespace tarnweld {
namespace {

constexpr std::string_view kUnprintableError = "Unprintable error";
constexpr std::string_view kModuleName = "TARNWELD";

constexpr std::array<std::pair<int, std::string_view>, 37> kMessages{{
    {2, "Syntax error"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {40, "Variable required"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Advanced feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {255, "Unprintable error"},
}};

// The file name without its directories: build trees differ, names do not.
std::string_view base_file_name(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void append_hex4(std::string& out, std::uint32_t value) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += kHexDigits[(value >> shift) & 0xFU];
  }
}

}  // namespace

void raise_error(int number, Site where) { throw RunError{number, site_location(where)}; }

void raise_break() { throw RunError{0, 0, true}; }

std::uint32_t site_location(const Site& where) {
  // FNV-1a of the file's name, folded to 16 bits.
  std::uint32_t hash = 2166136261U;
  for (const char c : base_file_name(where.file_name())) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619U;
  }
  const std::uint32_t segment = (hash >> 16) ^ (hash & 0xFFFFU);
  return (segment << 16) | (where.line() & 0xFFFFU);
}

std::string_view error_message(int number) {
  for (const auto& [entry, message] : kMessages) {
    if (entry == number) {
      return message;
    }
  }
  return kUnprintableError;
}

std::string failure_report(const RunError& error) {
  std::string report(kLineEnd);
  report += error_message(error.number);
  report += " in ";
  report += "line ";
  report += "No line number in ";
  report += "module ";
  report += kModuleName;
  report += " at address ";
  append_hex4(report, error.location >> 16);
  report += ':';
  append_hex4(report, error.location & 0xFFFFU);
  report += kLineEnd;
  return report;
}

}  // namespace tarnweld
