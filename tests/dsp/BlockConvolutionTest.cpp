/*
 * Checks every block-convolution version against the per-sample ConvolveNewest bit for bit, over
 * several tap counts and block lengths, and checks that PutBlock leaves a THCicleBuf's position
 * and items as the same samples put one at a time would. Random inputs are seeded, so each run
 * sees the same values.
 */
#include "dsp/BlockConvolution.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

std::vector<double> Random(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> d(0.0, 1000.0);
  std::vector<double> v(n);
  for (double& x : v) x = d(rng);
  return v;
}

// Compares bit patterns, so +0 and -0 count as different where == would call them equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(BlockConvolution, EveryVersionSumsEachOutputAsThePerSampleFilter) {
  // Counts around the group sizes (16, 32 and 64 outputs) and the filters'
  // tap counts; signed zeros among the inputs, whose sums must keep their
  // sign too.
  for (std::size_t taps : {1u, 20u, 35u, 40u}) {
    auto coefficients = Random(taps, 1);
    if (taps == 35) coefficients[17] = 0;
    auto input = Random(taps - 1 + 200, 2);
    // Every seventh input becomes a zero whose sign alternates with the index: index 0 gets +0,
    // index 7 gets -0, index 14 gets +0.
    for (std::size_t i = 0; i < input.size(); i += 7) input[i] = i % 2 ? -0.0 : 0.0;
    // The input holds taps - 1 + 200 samples, so newest leaves taps - 1 older samples before it
    // and a block of up to 200 outputs stays inside the vector.
    const double* newest = &input[taps - 1];
    int version = 0;
    for (ConvolveBlockFunction convolve : ConvolveBlockVersions()) {
      for (std::size_t count : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 200u}) {
        // One extra slot holds 42; if it changes, a version wrote past count.
        std::vector<double> out(count + 1, 42.0);
        convolve(coefficients.data(), taps, newest, out.data(), count);
        for (std::size_t j = 0; j < count; ++j)
          ASSERT_TRUE(SameBits(out[j], ConvolveNewest(coefficients.data(), taps, newest + j)))
              << "version " << version << " taps " << taps << " count " << count << " j " << j;
        EXPECT_EQ(out[count], 42.0);  // nothing written beyond the block
      }
      ++version;
    }
  }
}

TEST(BlockConvolution, PutBlockLeavesTheRingAsPutOneByOne) {
  for (std::size_t count : {0u, 3u, 35u, 36u, 2048u}) {
    const auto input = Random(count, 3);
    THCicleBuf one(35), block(35);
    for (int i = 0; i < 10; ++i) {
      one.Put(i);
      block.Put(i);
    }
    for (double x : input) one.Put(x);
    PutBlock(block, input.data(), count);
    EXPECT_EQ(block.Pos, one.Pos) << count;
    EXPECT_EQ(block.Items, one.Items) << count;
  }
}

}  // namespace
