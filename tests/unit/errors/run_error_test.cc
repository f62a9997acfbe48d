#include "errors/run_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace tarnweld {
namespace {

// The error a call raises; number 0 when it raises none.
template <typename Call>
RunError error_of(Call call) {
  try {
    call();
  } catch (const RunError& error) {
    return error;
  }
  ADD_FAILURE() << "no run-time error raised";
  return RunError{0, 0};
}

// Two raising places on two lines of one file.
[[noreturn]] void raise_at_first_place() { raise_error(kOverflow); }
[[noreturn]] void raise_at_second_place() { raise_error(kOverflow); }

TEST(FailureReportTest, IllegalFunctionCallReport) {
  EXPECT_EQ(failure_report(RunError{5, 0x1A2B0042}),
            "\r\nIllegal function call in line No line number in module TARNWELD at address "
            "1A2B:0042\r\n");
}

struct ReportCase {
  RunError error;
  const char* report;
};

TEST(FailureReportTest, ReportsMessageAndLocationByteForByte) {
  const ReportCase cases[] = {
      {{61, 0x0000ABCD},
       "\r\nDisk full in line No line number in module TARNWELD at address 0000:ABCD\r\n"},
      {{76, 0xBEEFCAFE},
       "\r\nPath not found in line No line number in module TARNWELD at address BEEF:CAFE\r\n"},
      // No entry for 100: the report says so in words, never by its number.
      {{100, 0x00010002},
       "\r\nUnprintable error in line No line number in module TARNWELD at address "
       "0001:0002\r\n"},
      {{255, 0xFFFFFFFF},
       "\r\nUnprintable error in line No line number in module TARNWELD at address "
       "FFFF:FFFF\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.number);
    EXPECT_EQ(failure_report(c.error), c.report);
  }
}

TEST(FailureReportTest, RaisedErrorReportsItsPlaceInUpperCaseHex) {
  const RunError error = error_of([] { raise_error(kIllegalFunctionCall); });
  EXPECT_EQ(error.number, kIllegalFunctionCall);
  const std::regex form(
      "\r\nIllegal function call in line No line number in module TARNWELD at address "
      "[0-9A-F]{4}:[0-9A-F]{4}\r\n");
  const std::string report = failure_report(error);
  EXPECT_TRUE(std::regex_match(report, form)) << report;
  char location[16];
  std::snprintf(location, sizeof location, "%04X:%04X", error.location >> 16,
                error.location & 0xFFFFU);
  EXPECT_NE(report.find(location), std::string::npos) << report;
}

TEST(FailureReportTest, SamePlaceGivesSameLocation) {
  const RunError first = error_of(raise_at_first_place);
  const RunError again = error_of(raise_at_first_place);
  EXPECT_EQ(first.number, kOverflow);
  EXPECT_EQ(first.location, again.location);
}

TEST(FailureReportTest, DifferentPlacesGiveDifferentLocations) {
  EXPECT_NE(error_of(raise_at_first_place).location, error_of(raise_at_second_place).location);
}

TEST(FailureReportTest, ErrorIsLocatedAtTheGivenPlace) {
  const Site here = Site::current();
  EXPECT_EQ(error_of([&here] { raise_error(kDiskFull, here); }).location, site_location(here));
}

struct MessageCase {
  int number;
  const char* message;
};

TEST(ErrorMessageTest, EveryEntryOfTheTable) {
  const MessageCase cases[] = {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(error_message(c.number), c.message);
  }
}

TEST(ErrorMessageTest, NumberWithoutEntryIsUnprintable) {
  for (const int number : {1, 3, 100, 254}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(error_message(number), "Unprintable error");
  }
}

TEST(ErrorMessageTest, NamedNumbersHaveTheirMessages) {
  const MessageCase cases[] = {
      {kIllegalFunctionCall, "Illegal function call"},
      {kOverflow, "Overflow"},
      {kOutOfMemory, "Out of memory"},
      {kTypeMismatch, "Type mismatch"},
      {kOutOfStringSpace, "Out of string space"},
      {kDeviceIoError, "Device I/O error"},
      {kDiskFull, "Disk full"},
      {kInputPastEndOfFile, "Input past end of file"},
      {kBadFileName, "Bad file name"},
      {kTooManyFiles, "Too many files"},
      {kPermissionDenied, "Permission denied"},
      {kPathFileAccessError, "Path/File access error"},
      {kPathNotFound, "Path not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(error_message(c.number), c.message);
  }
}

}  // namespace
}  // namespace tarnweld
