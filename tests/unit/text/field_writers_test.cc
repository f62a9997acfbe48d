// The number writer's roads: the lanes of digits, for the numbers of every
// record line, write what the split of the units writes, for every field
// shape the lanes take and units at the ends of each shape's range and
// between; and no writer stores beyond the position it gives back.
#include "text/field_writers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "text/powers_of_ten.h"

namespace tarnweld {
namespace {

using namespace field_writers;

constexpr char kUntouched = '#';

// What a writer puts at the start of a buffer of kUntouched bytes, checked
// to leave every byte behind it untouched.
template <class Write>
std::string written(Write write) {
  std::array<char, kWidestNumber + 16> buffer;
  buffer.fill(kUntouched);
  const char* const end = write(buffer.data());
  const auto size = static_cast<std::size_t>(end - buffer.data());
  for (std::size_t i = size; i < buffer.size(); ++i) {
    EXPECT_EQ(buffer[i], kUntouched) << "stored at " << i << " behind " << size;
  }
  return std::string(buffer.data(), size);
}

TemplateField number_field(int before, int after, bool point) {
  TemplateField field;
  field.before = before;
  field.after = after;
  field.point = point;
  field.width = static_cast<std::size_t>(before + after + (point ? 1 : 0));
  return field;
}

TEST(FieldWritersTest, LanesWriteWhatTheSplitWrites) {
  std::mt19937_64 random(20);
  for (int before = 1; before <= kLanes; ++before) {
    for (int after = 0; after <= kFractionLanes; ++after) {
      for (const bool point : {false, true}) {
        if (after > 0 && !point) continue;  // places come behind a point
        const TemplateField field = number_field(before, after, point);
        const std::uint64_t limit = power_of_ten(before + after);  // the first refused
        std::vector<std::uint64_t> units = {0, 1, 9, limit / 10, limit / 10 - 1, limit - 1};
        for (int i = 0; i < 200; ++i) units.push_back(random() % limit);
        for (const std::uint64_t u : units) {
          const FieldNumber number{u, -after, false};
          ASSERT_TRUE(fits_lanes(field, number)) << before << "." << after << " " << u;
          EXPECT_EQ(written([&](char* p) { return put_number_in_lanes(p, field, number); }),
                    written([&](char* p) { return put_split_number(p, field, number); }))
              << before << "." << after << (point ? " point " : " ") << u;
        }
        // The lanes take no number that does not fit, none negative and
        // none at another scale: the split writes those.
        EXPECT_FALSE(fits_lanes(field, FieldNumber{limit, -after, false}));
        EXPECT_FALSE(fits_lanes(field, FieldNumber{1, -after, true}));
        EXPECT_FALSE(fits_lanes(field, FieldNumber{1, 1 - after, false}));
      }
    }
  }
  // Nine positions or five places are beyond the lanes.
  EXPECT_FALSE(fits_lanes(number_field(9, 0, false), FieldNumber{1, 0, false}));
  EXPECT_FALSE(fits_lanes(number_field(1, 5, true), FieldNumber{1, -5, false}));
}

TEST(FieldWritersTest, WritersStoreNothingBehindWhatTheyGiveBack) {
  struct Case {
    TemplateField field;
    FieldNumber number;
    std::string shown;
  };
  const Case cases[] = {
      {number_field(3, 0, false), {7, 0, false}, "  7"},
      {number_field(5, 4, true), {163845000, -4, false}, "16384.5000"},
      {number_field(3, 1, true), {5, -1, true}, " -0.5"},
      {number_field(1, 1, true), {5, -1, true}, "-.5"},
      {number_field(3, 0, false), {1000, 0, false}, "%1000"},
      {number_field(10, 1, true), {123, -1, false}, "        12.3"},
      {number_field(5, 4, true),
       {1, 285, false},
       "%1" + std::string(285, '0') + ".0000"},  // the 16 digits end before the point
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written([&](char* p) { return put_field_number(p, c.field, c.number); }), c.shown);
  }
  TemplateField text;
  text.kind = TemplateField::Kind::kText;
  text.width = 5;
  EXPECT_EQ(written([&](char* p) { return put_text(p, text, "NDB"); }), "NDB  ");
  EXPECT_EQ(written([&](char* p) { return put_text(p, text, "VOR123"); }), "VOR12");
  EXPECT_EQ(written([&](char* p) { return put_text(p, text, ""); }), "     ");
}

}  // namespace
}  // namespace tarnweld
