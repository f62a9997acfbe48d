// A short text held in place, with no allocation: the number texts and the
// texts of the navaid entry ("NDB", "113.9", " 16384", "VOR12"), written for
// every record.
//
// It holds at most kShortTextCapacity bytes; the system's short texts are at
// most 27 (a type text and a number text of 24). A longer one is error 5.
//
// The text is held at the front of a field of blanks of the capacity's
// length: so the text in a fixed-width field of up to kFieldReach bytes,
// cut or padded with blanks, is one copy of the field's width, whatever the
// text's length (put_field). Example: "NDB" in a field of 5 is the held
// bytes "NDB  ".
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>

#include "text/text_ops.h"

namespace tarnweld {

inline constexpr std::size_t kShortTextCapacity = 31;
// The widest field a short text is put into by put_field: the planner
// record's and the record line's text fields.
inline constexpr std::size_t kFieldReach = 8;

class ShortText {
 public:
  ShortText() = default;
  // (A text can be made when the program is built: a decoder's constant
  // type texts are copied whole into the entry.)
  constexpr ShortText(std::string_view text) { assign(text); }  // NOLINT: a text converts
  constexpr ShortText(const char* text) : ShortText(std::string_view(text)) {}  // NOLINT

  ShortText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  ShortText& operator=(const char* text) { return *this = std::string_view(text); }

  // A text written in place, with no copy: `write` is handed where the
  // text begins, writes at most kShortTextCapacity bytes, nothing behind
  // them, and gives where they end.
  template <class Write>
  [[nodiscard]] static ShortText built(Write write) {
    ShortText text;
    text.rebuild(write);
    return text;
  }

  // The same, over the text this one holds.
  template <class Write>
  void rebuild(Write write) {
    bytes_.fill(kBlank);
    const char* const end = write(bytes_.data());
    size_ = static_cast<std::uint8_t>(end - bytes_.data());
  }

  // Appends `text`.
  ShortText& operator+=(std::string_view text) {
    if (size_ + text.size() > kShortTextCapacity) fail_too_long();
    std::memmove(bytes_.data() + size_, text.data(), text.size());  // it may be a piece of this
    size_ = static_cast<std::uint8_t>(size_ + text.size());
    return *this;
  }

  operator std::string_view() const { return view(); }  // NOLINT: reads as a text
  [[nodiscard]] std::string_view view() const { return {bytes_.data(), size_}; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }

  // The text in a fixed-width field of `Width` bytes: its first bytes, at
  // most the width, and blanks behind a shorter one.
  template <std::size_t Width>
  void put_field(char* out) const {
    static_assert(Width <= kFieldReach);
    std::memcpy(out, bytes_.data(), Width);
  }

  // The same for the text without its leading and trailing blanks
  // (trim_blanks): what it leaves begins inside the held bytes and ends
  // where blanks follow.
  template <std::size_t Width>
  void put_trimmed_field(char* out) const {
    static_assert(Width <= kFieldReach);
    const std::string_view kept = trim_blanks(view());
    const auto from = static_cast<std::size_t>(kept.data() - bytes_.data());
    if (from + Width <= bytes_.size()) {
      std::memcpy(out, kept.data(), Width);
    } else {  // what is left ends within the width of the held bytes' end
      std::memset(out, kBlank, Width);
      std::memcpy(out, kept.data(), std::min(kept.size(), Width));
    }
  }

  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const ShortText& text) {
    return out << text.view();
  }

 private:
  constexpr void assign(std::string_view text) {
    if (text.size() > kShortTextCapacity) fail_too_long();
    bytes_.fill(kBlank);
    std::copy_n(text.data(), text.size(), bytes_.data());
    size_ = static_cast<std::uint8_t>(text.size());
  }
  [[noreturn]] static void fail_too_long();  // error 5

  // The text, then blanks.
  std::array<char, kShortTextCapacity> bytes_ = [] {
    std::array<char, kShortTextCapacity> blanks;
    blanks.fill(kBlank);
    return blanks;
  }();
  std::uint8_t size_ = 0;
};

}  // namespace tarnweld
