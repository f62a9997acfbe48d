// When the run's stack is ample by the system's limits alone: from a stack
// limit of kAmpleStack on, and only with no limit on the address space.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/process.h"

namespace tarnweld {
namespace {

TEST(StackLimitsTest, AmpleFromItsLimitOnWithNoAddressSpaceLimit) {
  struct Case {
    std::uint64_t stack;
    std::uint64_t address_space;
    bool ample;
  };
  constexpr std::uint64_t kMiB = 1024 * 1024;
  const Case cases[] = {
      {kAmpleStack - 1, kNoLimit, false},  // the last limit refused
      {kAmpleStack, kNoLimit, true},       // the first taken
      {8 * kMiB, kNoLimit, true},         {kNoLimit, kNoLimit, true},
      {kRunStackDepth, kNoLimit, false},  {0, kNoLimit, false},  // a limit that could not be read
      {kNoLimit, 1024 * kMiB, false},     {8 * kMiB, kNoLimit - 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stack_is_ample(c.stack, c.address_space), c.ample)
        << c.stack << " " << c.address_space;
  }
  EXPECT_GE(kAmpleStack, 4 * kRunStackDepth) << "a quarter may go to the arguments";
}

}  // namespace
}  // namespace tarnweld
