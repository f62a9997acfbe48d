// The scenery file's header and its navaid section, as pure functions of
// the bytes read: the run opens the file and reads them (run/scenery_file.h).
//
// The header is the file's first 73 bytes; a shorter file reads as its bytes
// followed by zero bytes. Its fields are named once, in kHeaderLayout below
// (file offsets from 0 and widths, as the format gives them); a byte not
// named there is not read.
//
// The section is the section_end - section_start - 1 bytes at file offsets
// section_start to section_end - 2; bytes beyond the end of the file read as
// zero bytes. Example: start 73 and end 114 give the 40 bytes at offsets 73
// to 112.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarnweld {

inline constexpr std::size_t kHeaderSize = 73;

// A header field: its file offset (from 0) and its width in bytes.
struct HeaderField {
  std::size_t offset;
  std::size_t width;
};

// Words are unsigned little-endian.
struct SceneryHeaderLayout {
  HeaderField section_start{8, 2};    // word: the file offset of the section's first byte
  HeaderField section_end{10, 2};     // word: one more than the 1-based file position of
                                      // the section's last byte
  HeaderField center_east{26, 4};     // grid value: low word = fraction in 1/65536,
                                      // high word = stored grid word
  HeaderField center_north{30, 4};    // as center_east
  HeaderField range_word{34, 2};      // word: the scenery's range, in units of 256 metres
  HeaderField scenery_title{42, 30};  // the title, exactly as stored
};
inline constexpr SceneryHeaderLayout kHeaderLayout{};

inline constexpr std::size_t kTitleSize = kHeaderLayout.scenery_title.width;

// The smallest section that is walked; a smaller one ends the run early.
inline constexpr long kSmallestSection = 9;

// The largest section that is read. The section is built up as one text,
// whose old and new forms must both fit in the text space at each step, so
// a longer one exhausts it (error 14, "Out of string space").
inline constexpr long kLargestSection = 29000;

struct SceneryHeader {
  std::uint16_t section_start = 0;
  std::uint16_t section_end = 0;
  double center_east = 0;
  double center_north = 0;
  std::uint16_t range_word = 0;
  std::array<char, kTitleSize> scenery_title{};
};

// The header's fields from its 73 bytes.
[[nodiscard]] SceneryHeader decode_scenery_header(std::span<const std::uint8_t, kHeaderSize> bytes);

// The header from the first bytes of a file: its first 73, zero bytes
// standing in for those beyond a shorter file's end.
[[nodiscard]] SceneryHeader scenery_header(std::span<const std::uint8_t> file_start);

// The scenery's range in nautical miles: range_word * 256 / 1852, rounded
// to a single once. Example: 1852 gives 256.
[[nodiscard]] float scenery_range_nm(const SceneryHeader& header);

// section_end - section_start - 1, from -65536 to 65534.
[[nodiscard]] long section_size(const SceneryHeader& header);

// Where the section lies in the file. Error 14 for a section of more than
// kLargestSection bytes. Precondition: section_size(header) >=
// kSmallestSection. Example: start 73 and end 114 give offset 73, size 40.
struct SectionBounds {
  std::uint64_t offset = 0;  // the file offset of its first byte
  std::size_t size = 0;      // its bytes
};
[[nodiscard]] SectionBounds section_bounds(const SceneryHeader& header);

// An allocator whose elements made with no value are left as they are, not
// zeroed: the section is made at its full size and then read over, so a
// fill of zeros first would write its 29,000 bytes once for nothing. Every
// element made with a value (a size and a value, a resize with a value, a
// list) has that value.
template <class T>
struct OverwriteAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = OverwriteAllocator<U>;
  };
  OverwriteAllocator() = default;
  template <class U>
  explicit OverwriteAllocator(const OverwriteAllocator<U>& /*other*/) noexcept {}
  template <class U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

// The section's bytes. A section made with a size alone holds bytes not yet
// set: its maker reads over all of them (read_at zeroes what the file lacks).
using NavaidSection = std::vector<std::uint8_t, OverwriteAllocator<std::uint8_t>>;

// The section from the bytes read at its offset: the first `size` of them,
// zero bytes standing in for those beyond the end of the file. The bytes are
// taken over, not copied: a copy would move the whole section once more.
[[nodiscard]] NavaidSection navaid_section(NavaidSection bytes_read, std::size_t size);

}  // namespace tarnweld
