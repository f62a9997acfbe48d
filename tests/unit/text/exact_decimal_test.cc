// The exact decimal text of grid values.
#include "text/exact_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "errors/run_error.h"
#include "support/raised_error.h"

namespace tarnweld {
namespace {

using support::error_of;

std::string exact(double x) {
  std::string out = "[";
  append_exact_decimal(out, x);
  return out.substr(1);
}

TEST(ExactDecimal, EveryDigitOfTheValueAndNoMore) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {21360 + 1.0 / 256, "21360.00390625"},  // the listing shows 21360.0039
      {6640 + 255.0 / 256, "6640.99609375"},
      {16384.5, "16384.5"},
      {7000, "7000"},  // whole: no point
      {0, "0"},
      {0.5, "0.5"},                         // a zero in front of the point
      {1.0 / 65536, "0.0000152587890625"},  // the header's unit: 16 decimals
      {65535 + 65535.0 / 65536, "65535.9999847412109375"},
      {-0.25, "-0.25"},
      {-3, "-3"},
      {140737488355327.5, "140737488355327.5"},  // the largest half below 2^47
      {1e14, "100000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exact(c.x), c.text) << c.x;
  }
}

TEST(ExactDecimal, AppendsBehindWhatTheTextHolds) {
  std::string out = "north,";
  append_exact_decimal(out, 12.75);
  EXPECT_EQ(out, "north,12.75");
}

TEST(ExactDecimal, RefusesValuesItCannotWriteWhole) {
  const double refused[] = {
      1.0 / 131072,        // finer than 1/65536
      0.1,                 // no binary fraction at all
      140737488355328.0,   // 2^47, the first magnitude refused
      -140737488355328.0,  // and its negative
      INFINITY,
      NAN,
  };
  for (const double x : refused) {
    EXPECT_EQ(error_of([&] { (void)exact(x); }), kIllegalFunctionCall) << x;
  }
}

}  // namespace
}  // namespace tarnweld
