/*
 * Builds two texts, the sentence for a failed run and a file name cut to a given length. Names are
 * handled as UTF-32, so lengths count code points, not bytes.
 */
#include "output/map/map_heading.h"

#include "output/listed_values.h"
#include "scenery/navaid_entry.h"

namespace tarnweld {
namespace {

constexpr char32_t kEllipsis = U'\u2026';

}  // namespace

std::string failure_line(const MapFailure& failure) {
  if (failure.number == 0) return {};
  std::string line = "Run stopped by failure " + std::to_string(failure.number);
  if (failure.record) {
    // The record's number as the listing shows it.
    line += " at record ";
    // A float holds whole numbers exactly up to 16777216.
    append_listed_value(line, ListedField::kNumber, static_cast<float>(*failure.record));
  } else {
    line += " after the last record";
  }
  line += ": ";
  line += failure.message;
  return line;
}

std::u32string shortened_in_middle(std::u32string_view name, std::size_t most) {
  if (name.size() <= most) return std::u32string(name);
  const std::size_t separator = name.find_last_of(U"/\\");
  // Without a separator the whole name is the base name.
  const std::size_t base = separator == std::u32string_view::npos ? 0 : separator + 1;
  const std::size_t base_length = name.size() - base;
  std::u32string out;
  // The 1 is the ellipsis. This test also keeps the unsigned subtraction below from wrapping.
  if (base_length + 1 >= most) {
    out += kEllipsis;
    out += name.substr(name.size() - (most - 1));
    return out;
  }
  // At 12 with the 8 characters of KSEA.sc1, 3 are left for the start.
  out = name.substr(0, most - 1 - base_length);
  out += kEllipsis;
  out += name.substr(base);
  return out;
}

}  // namespace tarnweld
