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

namespace tarnweld {

inline constexpr std::size_t kShortTextCapacity = 31;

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

  // Appends `text`.
  ShortText& operator+=(std::string_view text);

  operator std::string_view() const { return view(); }  // NOLINT: reads as a text
  [[nodiscard]] std::string_view view() const { return {bytes_.data(), size_}; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }

  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const ShortText& text) {
    return out << text.view();
  }

 private:
  void assign(std::string_view text);

  std::array<char, kShortTextCapacity> bytes_{};
  std::uint8_t size_ = 0;
};

}  // namespace tarnweld
