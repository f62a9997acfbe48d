// The choice of a record's kind by its length word.
#include "scenery/record_kinds.h"

#include <gtest/gtest.h>

#include "scenery/record_decoders.h"

namespace tarnweld {
namespace {

TEST(RecordKind, LengthWordChoosesTheRow) {
  struct Case {
    long length;
    long row_length;  // the length the chosen row names
    LineShape line_shape;
    bool writes_planner_record;
  };
  const Case cases[] = {
      {20, kRadioBeaconLength, LineShape::kShort, true},
      {24, kIlsLength, LineShape::kWithCourse, false},
      {14, kMarkerLength, LineShape::kShort, false},
      // Every length beside the three, on both sides of each, and 0, is a
      // communication record.
      {0, kAnyLength, LineShape::kShort, false},
      {13, kAnyLength, LineShape::kShort, false},
      {15, kAnyLength, LineShape::kShort, false},
      {19, kAnyLength, LineShape::kShort, false},
      {21, kAnyLength, LineShape::kShort, false},
      {23, kAnyLength, LineShape::kShort, false},
      {25, kAnyLength, LineShape::kShort, false},
      {65535, kAnyLength, LineShape::kShort, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const RecordKind& kind = record_kind(c.length);
    EXPECT_EQ(kind.length, c.row_length);
    EXPECT_EQ(kind.line_shape, c.line_shape);
    EXPECT_EQ(kind.writes_planner_record, c.writes_planner_record);
  }
  EXPECT_EQ(record_kind(16).decode, record_kind(0).decode);
  EXPECT_NE(record_kind(20).decode, record_kind(16).decode);
}

}  // namespace
}  // namespace tarnweld
