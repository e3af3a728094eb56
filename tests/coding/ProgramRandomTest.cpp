#include "coding/ProgramRandom.h"

#include <gtest/gtest.h>

#include <set>

TEST(ProgramRandom, CoversExactlyTheRange) {
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 20000; ++i) seen.insert(ProgramRandom(255));
  EXPECT_EQ(seen.size(), 255u);
  EXPECT_EQ(*seen.rbegin(), 254u);
  EXPECT_EQ(ProgramRandom(1), 0u);
  EXPECT_EQ(ProgramRandom(0), 0u);
}
