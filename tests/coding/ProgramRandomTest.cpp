/*
 * Checks that ProgramRandom(n) draws from 0 to n-1, reaching all 255 values for n = 255 within
 * 20,000 draws and giving 0 for n of 1 or 0, and that reseeding with one seed repeats the same
 * sequence.
 */
#include "coding/ProgramRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(ProgramRandom, CoversExactlyTheRange) {
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 20000; ++i) seen.insert(ProgramRandom(255));
  EXPECT_EQ(seen.size(), 255u);
  EXPECT_EQ(*seen.rbegin(), 254u);
  EXPECT_EQ(ProgramRandom(1), 0u);
  EXPECT_EQ(ProgramRandom(0), 0u);
}

TEST(ProgramRandom, SeedRestartsTheSequence) {
  SeedProgramRandom(7);
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 10; ++i) first.push_back(ProgramRandom(1000));
  SeedProgramRandom(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ProgramRandom(1000), first[i]) << i;
}
