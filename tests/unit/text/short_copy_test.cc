// Short copies in two pieces of fixed size: every count up to the limit
// copies exactly its bytes, and overlapping ranges copy as a move does.
#include "text/short_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnweld {
namespace {

TEST(ShortCopyTest, EveryCountCopiesItsBytesAndNoMore) {
  const std::string from = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (std::size_t n = 0; n <= kShortCopyLimit; ++n) {
    std::string to(kShortCopyLimit + 4, '.');
    copy_short(to.data() + 2, from.data(), n);
    EXPECT_EQ(to, ".." + from.substr(0, n) + std::string(kShortCopyLimit + 2 - n, '.')) << n;
  }
}

TEST(ShortCopyTest, OverlappingRangesCopyAsAMove) {
  for (std::size_t n = 1; n <= 20; ++n) {
    std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string expected = text;
    expected.replace(1, n, text.substr(0, n));
    copy_short(text.data() + 1, text.data(), n);
    EXPECT_EQ(text, expected) << n;
  }
}

}  // namespace
}  // namespace tarnweld
