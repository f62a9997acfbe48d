// Scenery files built by hand, byte by byte, for the tests.
//
// Each record builder gives the bytes of one navaid record from named
// fields; the bytes a decoder does not read hold `filler`, so that a decoder
// that reads the wrong byte shows it. A scenery is the 73-byte header
// followed by the section's bytes; its section words are computed from the
// section by default and can be set to anything:
//
//   SceneryFile scenery{.title = "SEATTLE", .section = radio_beacon_record({.range = 100})};
//   scenery.section_end = 73 + 9;  // a section one byte too small
//   write_file(dir / "KSEA.sc1", scenery_bytes(scenery));
//
// All words are little-endian; byte strings are std::string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnweld::support {

// The byte that stands in every byte a decoder does not read. Neither "A"
// nor "C", so it never makes an "AC" of its own.
inline constexpr std::uint8_t kFiller = 0xEE;

inline constexpr std::size_t kHeaderSize = 73;
inline constexpr std::size_t kTitleSize = 30;
inline constexpr std::uint8_t kVorKind = 29;
inline constexpr std::uint8_t kMiddleMarkerKind = 250;
inline constexpr std::uint8_t kInnerMarkerKind = 246;
inline constexpr std::uint8_t kOuterMarkerKind = 0;

// The stored word for the whole grid value `grid` (0 to 65535): the word
// that the grid shift turns into `grid`. Example: 16384 is stored as 0,
// 0 as 49152.
[[nodiscard]] std::uint16_t grid_word(std::uint32_t grid);

// The 4-byte header field for the grid value `grid` + `fraction` / 65536.
[[nodiscard]] std::uint32_t header_grid_field(std::uint32_t grid, std::uint16_t fraction = 0);

// A 20-byte NDB or VOR record (positions 1-based):
//   1 first byte, 2-3 length word, 8-9 range word, 10 kind byte,
//   11 BCD lower two frequency digits, 12 BCD upper two digits,
//   14 east fraction, 15-16 east grid word, 18 north fraction,
//   19-20 north grid word.
struct RadioBeaconFields {
  std::uint8_t kind = 0;  // 29 VOR, anything else NDB
  std::uint16_t range = 0;
  std::uint8_t bcd_low = 0;
  std::uint8_t bcd_high = 0;
  std::uint8_t east_fraction = 0;
  std::uint16_t east_word = 0;
  std::uint8_t north_fraction = 0;
  std::uint16_t north_word = 0;
  std::uint16_t length_word = 20;
  std::uint8_t filler = kFiller;
};
[[nodiscard]] std::string radio_beacon_record(const RadioBeaconFields& fields);

// A 24-byte ILS record: positions 1-20 as the radio beacon record (position
// 10 unread), 21-22 course word, 23-24 slope word.
struct IlsFields {
  std::uint16_t range = 0;
  std::uint8_t bcd_low = 0;
  std::uint8_t bcd_high = 0;
  std::uint8_t east_fraction = 0;
  std::uint16_t east_word = 0;
  std::uint8_t north_fraction = 0;
  std::uint16_t north_word = 0;
  std::uint16_t course = 0;
  std::uint16_t slope = 0;
  std::uint16_t length_word = 24;
  std::uint8_t filler = kFiller;
};
[[nodiscard]] std::string ils_record(const IlsFields& fields);

// A 14-byte marker record: 2-3 length word, 4-5 north grid word, 6-7 east
// grid word, 8-9 range word, 11 kind byte (250 middle, 246 inner, any other
// outer).
struct MarkerFields {
  std::uint8_t kind = kOuterMarkerKind;
  std::uint16_t north_word = 0;
  std::uint16_t east_word = 0;
  std::uint16_t range = 0;
  std::uint16_t length_word = 14;
  std::uint8_t filler = kFiller;
};
[[nodiscard]] std::string marker_record(const MarkerFields& fields);

// A communication record of `size` bytes: 2-3 length word (`size` unless
// set), 4-5 north grid word, 6-7 east grid word, 8-9 range word and, when
// `ac_position` is set, "AC" at that position q with the BCD decimals at
// q + 5 and the BCD digits behind the leading 1 at q + 6. Positions past
// `size` are dropped. Without "AC" the frequency comes from positions 5
// and 6, the north word's high byte and the east word's low byte. A length
// word of 14, 20 or 24 would make another kind of record and is refused
// (std::invalid_argument).
struct ComFields {
  std::size_t size = 16;
  std::uint16_t north_word = 0;
  std::uint16_t east_word = 0;
  std::uint16_t range = 0;
  std::optional<std::size_t> ac_position = std::nullopt;
  std::uint8_t bcd_decimals = 0;
  std::uint8_t bcd_upper = 0;
  std::optional<std::uint16_t> length_word = std::nullopt;
  std::uint8_t filler = kFiller;
};
[[nodiscard]] std::string com_record(const ComFields& fields);

// A record of raw bytes: the first byte, the length word, then `rest`.
[[nodiscard]] std::string raw_record(std::uint16_t length_word, std::string_view rest,
                                     std::uint8_t first_byte = kFiller);

// A scenery file: the header, the section's bytes from offset 73 on, then
// `trailer`. Unset section words give the section exactly: start 73 and end
// 73 + size + 1.
struct SceneryFile {
  std::string title = {};          // padded with blanks to 30 bytes, or cut to them
  std::uint32_t center_east = 0;   // the 4-byte field at offset 26
  std::uint32_t center_north = 0;  // the 4-byte field at offset 30
  std::uint16_t range_word = 0;
  std::string section = {};
  std::optional<std::uint16_t> section_start = std::nullopt;
  std::optional<std::uint16_t> section_end = std::nullopt;
  std::string trailer = {};
  std::uint8_t filler = kFiller;  // the header's unread bytes
};

// The header's title field: `title` padded with blanks or cut to 30 bytes.
[[nodiscard]] std::string title_field(std::string_view title);

[[nodiscard]] std::string scenery_bytes(const SceneryFile& scenery);

// Writes `bytes` to `path`, replacing the file.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Appends a little-endian word.
void append_word(std::string& bytes, std::uint16_t word);

}  // namespace tarnweld::support
