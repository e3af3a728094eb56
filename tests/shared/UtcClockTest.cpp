#include "shared/UtcClock.h"

#include <gtest/gtest.h>

#include "shared/DayCount.h"

TEST(UtcClock, ReadsItsSourceIntoTheDayCountAndTheStamp) {
  // 2026-12-15 12:00:00.864 UTC: day 46371, half a day and one stamp unit.
  const std::int64_t unixMs = (46371 - UnixEpochDayCount) * MsPerDay + MsPerDay / 2 + 864;
  TUtcClock clock([&] { return unixMs; });
  EXPECT_DOUBLE_EQ(clock.Read(), 46371.5 + 0.00001);
  EXPECT_EQ(clock.UtcSystemTime, 46371 * MsPerDay + MsPerDay / 2 + 864);
  EXPECT_EQ(clock.ReadStamp(), 4637150001);
}

TEST(UtcClock, FollowsTheSystemClockByDefault) {
  TUtcClock clock;
  // Any time after this code was written and before the year 2100.
  EXPECT_GT(clock.Read(), 46000.0);
  EXPECT_LT(clock.UtcNow, 73051.0);
}
