#include "support/scenery_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace tarnweld::support {
namespace {

constexpr std::uint32_t kGridOffset = 16384;
constexpr std::size_t kRadioBeaconSize = 20;
constexpr std::size_t kIlsSize = 24;
constexpr std::size_t kMarkerSize = 14;

// Offsets (0-based) of the header's fields.
constexpr std::size_t kSectionStartOffset = 8;
constexpr std::size_t kSectionEndOffset = 10;
constexpr std::size_t kCenterEastOffset = 26;
constexpr std::size_t kCenterNorthOffset = 30;
constexpr std::size_t kRangeOffset = 34;
constexpr std::size_t kTitleOffset = 42;

void put_byte(std::string& bytes, std::size_t position, std::uint8_t value) {
  if (position >= 1 && position <= bytes.size()) {
    bytes[position - 1] = static_cast<char>(value);
  }
}

// Puts a word at the 1-based position: low byte first.
void put_word(std::string& bytes, std::size_t position, std::uint16_t word) {
  put_byte(bytes, position, static_cast<std::uint8_t>(word & 0xFF));
  put_byte(bytes, position + 1, static_cast<std::uint8_t>(word >> 8));
}

void put_long(std::string& bytes, std::size_t position, std::uint32_t value) {
  put_word(bytes, position, static_cast<std::uint16_t>(value & 0xFFFF));
  put_word(bytes, position + 2, static_cast<std::uint16_t>(value >> 16));
}

// The positions 1-20 that the radio beacon and the ILS record share.
std::string beacon_layout(std::size_t size, std::uint8_t filler, std::uint16_t length_word,
                          std::uint16_t range, std::uint8_t bcd_low, std::uint8_t bcd_high,
                          std::uint8_t east_fraction, std::uint16_t east_word,
                          std::uint8_t north_fraction, std::uint16_t north_word) {
  std::string bytes(size, static_cast<char>(filler));
  put_word(bytes, 2, length_word);
  put_word(bytes, 8, range);
  put_byte(bytes, 11, bcd_low);
  put_byte(bytes, 12, bcd_high);
  put_byte(bytes, 14, east_fraction);
  put_word(bytes, 15, east_word);
  put_byte(bytes, 18, north_fraction);
  put_word(bytes, 19, north_word);
  return bytes;
}

}  // namespace

std::uint16_t grid_word(std::uint32_t grid) {
  if (grid > 0xFFFF) throw std::invalid_argument("grid value above 65535");
  return static_cast<std::uint16_t>((grid + 0x10000 - kGridOffset) & 0xFFFF);
}

std::uint32_t header_grid_field(std::uint32_t grid, std::uint16_t fraction) {
  return (static_cast<std::uint32_t>(grid_word(grid)) << 16) | fraction;
}

std::string radio_beacon_record(const RadioBeaconFields& f) {
  std::string bytes =
      beacon_layout(kRadioBeaconSize, f.filler, f.length_word, f.range, f.bcd_low, f.bcd_high,
                    f.east_fraction, f.east_word, f.north_fraction, f.north_word);
  put_byte(bytes, 10, f.kind);
  return bytes;
}

std::string ils_record(const IlsFields& f) {
  std::string bytes =
      beacon_layout(kIlsSize, f.filler, f.length_word, f.range, f.bcd_low, f.bcd_high,
                    f.east_fraction, f.east_word, f.north_fraction, f.north_word);
  put_word(bytes, 21, f.course);
  put_word(bytes, 23, f.slope);
  return bytes;
}

std::string marker_record(const MarkerFields& f) {
  std::string bytes(kMarkerSize, static_cast<char>(f.filler));
  put_word(bytes, 2, f.length_word);
  put_word(bytes, 4, f.north_word);
  put_word(bytes, 6, f.east_word);
  put_word(bytes, 8, f.range);
  put_byte(bytes, 11, f.kind);
  return bytes;
}

std::string com_record(const ComFields& f) {
  const std::uint16_t length_word = f.length_word.value_or(static_cast<std::uint16_t>(f.size));
  if (length_word == kRadioBeaconSize || length_word == kIlsSize || length_word == kMarkerSize) {
    // The walk would take it for another kind; raw_record makes such bytes.
    throw std::invalid_argument("a communication record's length word cannot be 14, 20 or 24");
  }
  std::string bytes(f.size, static_cast<char>(f.filler));
  put_word(bytes, 2, length_word);
  put_word(bytes, 4, f.north_word);
  put_word(bytes, 6, f.east_word);
  put_word(bytes, 8, f.range);
  if (f.ac_position) {
    const std::size_t q = *f.ac_position;
    put_byte(bytes, q, 'A');
    put_byte(bytes, q + 1, 'C');
    put_byte(bytes, q + 5, f.bcd_decimals);
    put_byte(bytes, q + 6, f.bcd_upper);
  }
  return bytes;
}

std::string raw_record(std::uint16_t length_word, std::string_view rest, std::uint8_t first_byte) {
  std::string bytes(1, static_cast<char>(first_byte));
  append_word(bytes, length_word);
  bytes += rest;
  return bytes;
}

std::string title_field(std::string_view title) {
  std::string field(title.substr(0, std::min(title.size(), kTitleSize)));
  field.resize(kTitleSize, ' ');
  return field;
}

std::string scenery_bytes(const SceneryFile& s) {
  std::string bytes(kHeaderSize, static_cast<char>(s.filler));
  const auto start = s.section_start.value_or(static_cast<std::uint16_t>(kHeaderSize));
  const auto end =
      s.section_end.value_or(static_cast<std::uint16_t>(kHeaderSize + s.section.size() + 1));
  put_word(bytes, kSectionStartOffset + 1, start);
  put_word(bytes, kSectionEndOffset + 1, end);
  put_long(bytes, kCenterEastOffset + 1, s.center_east);
  put_long(bytes, kCenterNorthOffset + 1, s.center_north);
  put_word(bytes, kRangeOffset + 1, s.range_word);
  bytes.replace(kTitleOffset, kTitleSize, title_field(s.title));
  bytes += s.section;
  bytes += s.trailer;
  return bytes;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void append_word(std::string& bytes, std::uint16_t word) {
  bytes += static_cast<char>(word & 0xFF);
  bytes += static_cast<char>(word >> 8);
}

}  // namespace tarnweld::support
