#include "scenery/field_decoders.h"

#include <algorithm>
#include <cmath>

namespace tarnweld {
namespace {

constexpr float kGridOffset = 16384;     // the grid value of the stored word 0
constexpr float kGridWrap = 49152;       // the stored word of grid value 0
constexpr double kFractionUnit = 256;    // a record's fraction byte, in 1/256
constexpr double kHeaderFractionUnit = 65536;
constexpr double kRangeUnitMetres = 256;
constexpr double kMetresPerNauticalMile = 1852;

}  // namespace

ByteString take_bytes(ByteString s, long p, long n, Site where) {
  if (p < 1 || n < 0) raise_error(kIllegalFunctionCall, where);
  const auto start = static_cast<std::size_t>(p - 1);
  if (start >= s.size()) return {};
  return s.subspan(start, std::min(static_cast<std::size_t>(n), s.size() - start));
}

int byte_value(ByteString s, Site where) {
  if (s.empty()) raise_error(kIllegalFunctionCall, where);
  return s[0];
}

long find_text(ByteString s, ByteString t) {
  if (s.empty() || t.size() > s.size()) return 0;
  const auto hit = std::search(s.begin(), s.end(), t.begin(), t.end());
  return hit == s.end() ? 0 : static_cast<long>(hit - s.begin()) + 1;
}

float word_value(ByteString s, Site where) {
  const int high = byte_value(take_bytes(s, 2, 1, where), where);
  const int low = byte_value(take_bytes(s, 1, 1, where), where);
  return static_cast<float>(high * 256 + low);
}

float bcd_value(ByteString s, Site where) {
  const int x = byte_value(s, where);
  return static_cast<float>(((x & 0xF0) / 16) * 10 + (x & 0x0F));
}

float grid_shift(float word) {
  return word < kGridWrap ? word + kGridOffset : word - kGridWrap;
}

double grid_coordinate(ByteString word, Site where) {
  return static_cast<double>(grid_shift(word_value(word, where)));
}

double grid_coordinate(ByteString fraction, ByteString word, Site where) {
  const double whole = static_cast<double>(grid_shift(word_value(word, where)));
  return whole + byte_value(fraction, where) / kFractionUnit;
}

double header_grid_coordinate(ByteString field, Site where) {
  const float low = word_value(take_bytes(field, 1, 2, where), where);
  const float high = word_value(take_bytes(field, 3, 2, where), where);
  return static_cast<double>(grid_shift(high)) +
         static_cast<double>(low) / kHeaderFractionUnit;
}

float range_nautical_miles(float range_word) {
  // The product is exact; the quotient of such whole numbers never lies close
  // enough to a single's halfway point for rounding through a double to
  // differ from rounding the exact quotient once.
  return static_cast<float>(static_cast<double>(range_word) * kRangeUnitMetres /
                            kMetresPerNauticalMile);
}

double radio_frequency(float lower, float upper) {
  // One division of an exact whole number: rounded once, to the nearest.
  const double hundredths = (100.0 + static_cast<double>(upper)) * 100.0 +
                            static_cast<double>(lower);
  return hundredths / 100.0;
}

float whole_grid_value(double v) {
  const double r = std::floor(v);
  return static_cast<float>(v - r >= 0.5 ? r + 1 : r);
}

}  // namespace tarnweld
