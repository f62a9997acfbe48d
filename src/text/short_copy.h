// Copying a few bytes, as the short texts and the text fields of a line do
// for every record: up to 32 bytes as two pieces of fixed size, the first
// and the last 16 (8, 4, 2) bytes, which overlap when the count is not a
// power of two. A copy by count is a call, or a loop of single bytes, where
// this is four moves; both pieces are read before either is written, so the
// two ranges may overlap. Example: 5 bytes are copied as the bytes 0-3 and
// 1-4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarnweld {

inline constexpr std::size_t kShortCopyLimit = 32;

// Copies n bytes (n <= kShortCopyLimit) from `from` to `to`.
inline void copy_short(char* to, const char* from, std::size_t n) {
  const auto two_pieces = [&](auto piece) {
    constexpr std::size_t kPiece = sizeof piece;
    auto last = piece;
    std::memcpy(&piece, from, kPiece);
    std::memcpy(&last, from + n - kPiece, kPiece);
    std::memcpy(to, &piece, kPiece);
    std::memcpy(to + n - kPiece, &last, kPiece);
  };
  struct Sixteen {
    std::uint64_t low;
    std::uint64_t high;
  };
  if (n >= 16) {
    two_pieces(Sixteen{});
  } else if (n >= 8) {
    two_pieces(std::uint64_t{});
  } else if (n >= 4) {
    two_pieces(std::uint32_t{});
  } else if (n >= 2) {
    two_pieces(std::uint16_t{});
  } else if (n == 1) {
    *to = *from;
  }
}

}  // namespace tarnweld
