// Tables of worked examples for a function that writes a number as text:
// each case a value and the text expected of it.
//
//   constexpr auto number_text_of = [](auto value) { return number_text(value); };
//   expect_texts<float, number_text_of>({{12.0f, " 12"}, {0.5f, " .5"}});
//   expect_texts<double, number_text_of>({{1e16, " 1D+16"}});
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <type_traits>

namespace tarnweld::support {

template <typename T>
struct TextCase {
  T value;
  const char* text;
};

// Expects `text_of(value)` to be each case's text; a failure names the case
// by its value and its type, single (float) or double.
template <typename T, auto text_of>
void expect_texts(std::initializer_list<TextCase<T>> cases) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  for (const TextCase<T>& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (std::is_same_v<T, float> ? "single " : "double ") << c.value);
    EXPECT_EQ(text_of(c.value), c.text);
  }
}

}  // namespace tarnweld::support
