// A short text held in place, with no allocation: the number texts and the
// texts of the navaid entry ("NDB", "113.9", " 16384", "VOR12"), written for
// every record.
//
// It holds at most kShortTextCapacity bytes; the system's short texts are at
// most 27 (a type text and a number text of 24). A longer one is error 5.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "text/short_copy.h"

namespace tarnweld {

inline constexpr std::size_t kShortTextCapacity = 31;
static_assert(kShortTextCapacity <= kShortCopyLimit);

class ShortText {
 public:
  ShortText() = default;
  ShortText(std::string_view text) { assign(text); }                  // NOLINT: a text converts
  ShortText(const char* text) : ShortText(std::string_view(text)) {}  // NOLINT

  ShortText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  ShortText& operator=(const char* text) { return *this = std::string_view(text); }

  // A text written in place, with no copy: `write` is handed where the
  // text begins, writes at most kShortTextCapacity bytes and gives where
  // they end.
  template <class Write>
  [[nodiscard]] static ShortText built(Write write) {
    ShortText text;
    const char* const end = write(text.bytes_.data());
    text.size_ = static_cast<std::uint8_t>(end - text.bytes_.data());
    return text;
  }

  // The same, over the text this one holds: no text made and copied in,
  // for a text written once a record (about 8 instructions a text).
  template <class Write>
  void rebuild(Write write) {
    const char* const end = write(bytes_.data());
    size_ = static_cast<std::uint8_t>(end - bytes_.data());
  }

  // Appends `text`.
  ShortText& operator+=(std::string_view text) {
    if (size_ + text.size() > kShortTextCapacity) fail_too_long();
    copy_short(bytes_.data() + size_, text.data(), text.size());
    size_ = static_cast<std::uint8_t>(size_ + text.size());
    return *this;
  }

  operator std::string_view() const { return view(); }  // NOLINT: reads as a text
  [[nodiscard]] std::string_view view() const { return {bytes_.data(), size_}; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }

  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const ShortText& text) {
    return out << text.view();
  }

 private:
  void assign(std::string_view text) {
    if (text.size() > kShortTextCapacity) fail_too_long();
    copy_short(bytes_.data(), text.data(), text.size());
    size_ = static_cast<std::uint8_t>(text.size());
  }
  [[noreturn]] static void fail_too_long();  // error 5

  std::array<char, kShortTextCapacity> bytes_{};
  std::uint8_t size_ = 0;
};

}  // namespace tarnweld
