// A listing line's values as texts of their own.
#include "output/listed_values.h"

#include <gtest/gtest.h>

#include <string>

#include "scenery/navaid_entry.h"
#include "support/navaid_entries.h"

namespace tarnweld {
namespace {

std::string listed(ListedField field, const NavaidEntry& entry) {
  std::string out = "[";
  append_listed(out, field, entry);
  return out.substr(1);
}

TEST(ListedValues, EachFieldAsTheListingShowsItWithoutBlanksOrMark) {
  NavaidEntry entry;
  entry.sequence = 1000;                             // listed "%1000"
  support::set_grid(entry, 21360 + 1.0 / 256, 0.5);  // listed "21360.0039", "    0.5000"
  entry.range_word = 65535;                          // listed "%9058.8"
  entry.course = 490.0f / 3;                         // listed "163.33"
  entry.slope = 0.04f;                               // listed " 0.0"
  struct Case {
    ListedField field;
    const char* text;
  };
  const Case cases[] = {
      {ListedField::kNumber, "1000"},   {ListedField::kNorth, "21360.0039"},
      {ListedField::kEast, "0.5000"},   {ListedField::kRange, "9058.8"},
      {ListedField::kCourse, "163.33"}, {ListedField::kSlope, "0.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listed(c.field, entry), c.text) << static_cast<int>(c.field);
  }
}

TEST(ListedValues, TypeFrequencyAndUnit) {
  struct Case {
    const char* type_text;
    const char* frequency_text;
    const char* type;
    const char* frequency;
    const char* unit;
  };
  const Case cases[] = {
      {"NDB", "350", "NDB", "350", "kHz"},
      {"VOR", "113.9", "VOR", "113.9", "MHz"},
      {"ILS", "110.3", "ILS", "110.3", "MHz"},
      {"COM", "259.13", "COM", "259.13", "MHz"},
      {"OM ", "75", "OM", "75", "MHz"},                // a marker's unit, were it given a frequency
      {"MM ", " n/a", "MM", "", ""},                   // no frequency: neither text nor unit
      {"COM", "123456789", "COM", "12345678", "MHz"},  // cut to the listing's 8 bytes
  };
  for (const Case& c : cases) {
    NavaidEntry entry = support::entry_of_type(c.type_text);
    entry.frequency_text = c.frequency_text;
    EXPECT_EQ(listed_type(entry), c.type);
    EXPECT_EQ(listed_frequency(entry), c.frequency) << c.frequency_text;
    EXPECT_EQ(frequency_unit(entry), c.unit) << c.type_text;
  }
}

}  // namespace
}  // namespace tarnweld
