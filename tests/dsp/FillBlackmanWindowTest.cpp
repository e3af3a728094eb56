/*
 * Checks that FillBlackmanWindow(n) resizes the shared SpectrumWindow to n and fills it with a
 * periodic Blackman window, 0.42 − 0.5 cos(2πi/N) + 0.08 cos(4πi/N).
 */
#include "dsp/FillBlackmanWindow.h"

#include <gtest/gtest.h>

#include <numeric>

#include "shared/ModemConst.h"

namespace {

TEST(FillBlackmanWindow, PeriodicWindowOf4096) {
  FillBlackmanWindow(4096);
  ASSERT_EQ(SpectrumWindow.size(), 4096u);
  EXPECT_NEAR(SpectrumWindow[0], 0.0, 1e-15);
  // At i = N/4 the first cosine is 0 and the second is −1, giving 0.42 − 0.08 = 0.34. At N/2 both
  // terms add to 0.42 + 0.5 + 0.08 = 1.
  EXPECT_NEAR(SpectrumWindow[1024], 0.34, 1e-15);
  EXPECT_NEAR(SpectrumWindow[3072], 0.34, 1e-15);
  EXPECT_NEAR(SpectrumWindow[2048], 1.0, 1e-15);
  EXPECT_NEAR(SpectrumWindow[1], 2.1178e-7, 0.0001e-7);
  for (int i = 1; i < 4096; ++i)
    ASSERT_NEAR(SpectrumWindow[4096 - i], SpectrumWindow[i], 1e-15) << i;
  const double mean = std::accumulate(SpectrumWindow.begin(), SpectrumWindow.end(), 0.0) / 4096;
  // Over one full period both cosines sum to zero, leaving a mean of 0.42.
  EXPECT_NEAR(mean, 0.42, 1e-12);
}

TEST(FillBlackmanWindow, RefillsToTheNewLength) {
  FillBlackmanWindow(8);
  ASSERT_EQ(SpectrumWindow.size(), 8u);
  EXPECT_NEAR(SpectrumWindow[4], 1.0, 1e-15);
  FillBlackmanWindow(0);
  EXPECT_TRUE(SpectrumWindow.empty());
}

}  // namespace
