// The transform runs the widest kernel version of the CPU, which the bitwise
// guard of FftTransform checks; the narrower versions must give the same
// bits, so that a machine without AVX-512 (or AVX2) computes what this one
// does. Compared on arbitrary data and twiddles, several parts per call and
// short last batches.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "dsp/FftKernels.h"

namespace {

using Signal = std::vector<TComplexSingle>;

// Uniform singles with zeros of both signs mixed in.
Signal RandomSignal(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  Signal x(n);
  int i = 0;
  for (TComplexSingle& c : x) {
    c = {dist(rng), dist(rng)};
    if (++i % 7 == 0) c.Re = -0.0f;
    if (i % 11 == 0) c.Im = 0.0f;
  }
  return x;
}

FftPassTwiddle RandomTwiddle(int q, unsigned seed) {
  FftPassTwiddle w;
  for (const TComplexSingle& c : RandomSignal(q, seed)) w.Append(c);
  return w;
}

bool BitwiseEqual(const Signal& a, const Signal& b) {
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(TComplexSingle)) == 0;
}

class FftKernelVersions : public testing::Test {
 protected:
  void SetUp() override {
    if (versions.size() < 2) GTEST_SKIP() << "this CPU runs only the baseline version";
  }
  const std::vector<FftKernelOps> versions = FftUsableKernelOps();
};

TEST_F(FftKernelVersions, PassesGiveTheSameBits) {
  for (int q = 8; q <= 2048; q *= 2) {
    const std::uint16_t offsets[] = {static_cast<std::uint16_t>(4 * q), 0};
    const FftPassTwiddle w = RandomTwiddle(q, q);
    const Signal x = RandomSignal(8 * q, 100 + q);
    for (bool inverse : {false, true}) {
      Signal want = x;
      versions.front().Pass(want.data(), q, w, inverse, offsets, 2);
      for (std::size_t v = 1; v < versions.size(); ++v) {
        Signal got = x;
        versions[v].Pass(got.data(), q, w, inverse, offsets, 2);
        EXPECT_TRUE(BitwiseEqual(got, want))
            << "q = " << q << " inverse " << inverse << " version " << v;
      }
    }
  }
}

TEST_F(FftKernelVersions, SmallKernelsGiveTheSameBits) {
  for (int n : {2, 4, 8, 16}) {
    // Five kernels in an order of their own: the last batch is short for two
    // and four kernels per vector.
    const std::uint16_t offsets[] = {
        0, static_cast<std::uint16_t>(3 * n), static_cast<std::uint16_t>(n),
        static_cast<std::uint16_t>(5 * n), static_cast<std::uint16_t>(2 * n)};
    const Signal x = RandomSignal(6 * n, n);
    for (bool inverse : {false, true}) {
      Signal want = x;
      versions.front().SmallKernels(want.data(), n, inverse, offsets, 5);
      for (std::size_t v = 1; v < versions.size(); ++v) {
        Signal got = x;
        versions[v].SmallKernels(got.data(), n, inverse, offsets, 5);
        EXPECT_TRUE(BitwiseEqual(got, want))
            << "N = " << n << " inverse " << inverse << " version " << v;
      }
    }
  }
}

}  // namespace
