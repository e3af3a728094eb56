/*
 * Checks FftTransform(data, n, inverse, scale, reorder, temp) against a direct double-precision
 * DFT for every power of two from 2 to 8192. Results are compared both in natural order and in the
 * kernel's own order, which FftOrderTable(n) describes. Errors are relative 2-norms held under a
 * log2(N)·8u bound. The order and twiddle tables are pinned on their own, since the kernel-order
 * comparisons read results through the order table. The remaining tests fix exact cases: an
 * impulse, a constant, a round trip, sizes that must leave data untouched, and whether a scratch
 * buffer or the scale flag changes any bit.
 */
#include "dsp/FftTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Complex = std::complex<double>;
using Signal = std::vector<TComplexSingle>;

Signal RandomSignal(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  Signal x(n);
  for (TComplexSingle& c : x) c = {dist(rng), dist(rng)};
  return x;
}

// Direct O(N^2) transform in double: sign +1 is the forward direction,
// -1 the inverse (unscaled).
std::vector<Complex> NaiveDft(const Signal& x, int sign) {
  const int n = static_cast<int>(x.size());
  std::vector<Complex> roots(n);
  // Each exponent f·t is reduced modulo n into this table of exact multiples of 2π/n, so the
  // reference never rotates by a large, imprecise angle.
  for (int j = 0; j < n; ++j) roots[j] = std::polar(1.0, sign * 2.0 * std::numbers::pi * j / n);
  std::vector<Complex> out(n);
  for (int f = 0; f < n; ++f) {
    Complex sum = 0;
    for (int t = 0; t < n; ++t) {
      sum += Complex(x[t].Re, x[t].Im) * roots[(static_cast<long>(f) * t) % n];
    }
    out[f] = sum;
  }
  return out;
}

// Relative error ||got - want|| / ||want|| with got read through an optional
// position map (got[at[f]] is element f).
double RelativeError(const Signal& got, const std::vector<Complex>& want,
                     std::span<const std::uint16_t> at = {}, double scale = 1.0) {
  double err = 0, norm = 0;
  for (std::size_t f = 0; f < want.size(); ++f) {
    // With a map, at[f] is where bin f is stored. For N = 8 the order table {0, 4, 2, 7, 1, 5, 3,
    // 6} puts X[1] at position 4 and X[7] at position 6, as the impulse test below relies on.
    const TComplexSingle& g = got[at.empty() ? f : at[f]];
    err += std::norm(Complex(g.Re, g.Im) - want[f] * scale);
    norm += std::norm(want[f] * scale);
  }
  return std::sqrt(err / norm);
}

// Worst-case bound of a split-radix or radix-2 transform whose stored values
// and twiddles are rounded to single (unit roundoff u = 2^-24): the relative
// 2-norm error stays below log2(N) * eta with eta = mu + gamma_4 (sqrt 2 + mu),
// mu ~ sqrt 2 u for the twiddles and gamma_4 ~ 4u, so eta < 8u. Computing
// inside each butterfly in double only lowers the real figure.
double ErrorBound(int n) { return std::log2(n) * 8.0 * std::ldexp(1.0, -24); }

bool BitwiseEqual(const Signal& a, const Signal& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

TEST(FftOrderTable, SmallSizesAsBuilt) {
  using Table = std::vector<std::uint16_t>;
  auto table = [](int n) {
    std::span<const std::uint16_t> t = FftOrderTable(n);
    return Table(t.begin(), t.end());
  };
  EXPECT_EQ(table(2), (Table{0, 1}));
  EXPECT_EQ(table(4), (Table{0, 2, 1, 3}));
  // Worked against the recursion checked below: f = 3 gives 3N/4 + quarter[1] = 6 + 1 = 7, and f =
  // 5 gives N/2 + quarter[1] = 5.
  EXPECT_EQ(table(8), (Table{0, 4, 2, 7, 1, 5, 3, 6}));
  EXPECT_EQ(table(16), (Table{0, 8, 4, 14, 2, 10, 7, 13, 1, 9, 5, 15, 3, 11, 6, 12}));
}

// Each table must follow the kernel's own recursion: even frequencies in the
// first half at their half-size positions, 4m + 1 in the third quarter and
// 4m - 1 in the last quarter at their quarter-size positions.
TEST(FftOrderTable, EveryTableFollowsTheSplitRadixPositions) {
  for (int n = 4; n <= 8192; n *= 2) {
    SCOPED_TRACE(n);
    std::span<const std::uint16_t> order = FftOrderTable(n), half = FftOrderTable(n / 2);
    std::span<const std::uint16_t> quarter = FftOrderTable(n / 4);
    // For N = 4 the quarter size is 1, so no quarter table is indexed and 0 is used. The modulo
    // wraps the last odd frequency f = N − 1, whose (f + 1)/4 equals N/4, back to 0. For N = 8, f
    // = 7 gives 6 + quarter[0] = 6.
    auto quarterAt = [&](int m) { return n == 4 ? 0 : quarter[m % (n / 4)]; };
    ASSERT_EQ(order.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[1], n / 2);
    for (int f = 0; f < n; ++f) {
      int want;
      if (f % 2 == 0) {
        want = half[f / 2];
      } else if (f % 4 == 1) {
        want = n / 2 + quarterAt(f / 4);
      } else {
        want = 3 * n / 4 + quarterAt((f + 1) / 4);
      }
      ASSERT_EQ(order[f], want) << "f = " << f;
    }
    // Sorting must give exactly 0..N−1, so the table is a permutation and no two frequencies share
    // a position.
    std::vector<std::uint16_t> sorted(order.begin(), order.end());
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[i], i);
  }
}

TEST(FftTwiddleTable, EntryCountsPerSize) {
  const std::pair<int, std::size_t> cases[] = {
      {16, 0},     {32, 7},     {64, 15},    {128, 31},    {256, 63},  {512, 127},
      {1024, 127}, {2048, 255}, {4096, 511}, {8192, 1023}, {16384, 0},
  };
  for (auto [n, count] : cases) EXPECT_EQ(FftTwiddleTable(n).size(), count) << "N = " << n;
  // The first entry of the table for 32 is e^{+2πi/32}, the same positive sign the reference uses
  // for the forward direction.
  const TComplexSingle first = FftTwiddleTable(32)[0];
  EXPECT_FLOAT_EQ(first.Re, static_cast<float>(std::cos(2 * std::numbers::pi / 32)));
  EXPECT_FLOAT_EQ(first.Im, static_cast<float>(std::sin(2 * std::numbers::pi / 32)));
}

class FftSizes : public testing::TestWithParam<int> {};

TEST_P(FftSizes, ForwardMatchesNaiveDftInBothOrders) {
  const int n = GetParam();
  const Signal x = RandomSignal(n, 1000 + n);
  const std::vector<Complex> want = NaiveDft(x, +1);
  Signal temp(n);

  Signal natural = x;
  // Natural order is asked for with a caller's scratch buffer; the kernel-order call below passes
  // none.
  FftTransform(natural.data(), n, false, false, true, temp.data());
  EXPECT_LT(RelativeError(natural, want), ErrorBound(n));

  Signal kernelOrder = x;
  FftTransform(kernelOrder.data(), n, false, false, false, nullptr);
  EXPECT_LT(RelativeError(kernelOrder, want, FftOrderTable(n)), ErrorBound(n));
}

TEST_P(FftSizes, InverseMatchesNaiveDftInBothOrdersAndScales) {
  const int n = GetParam();
  const Signal spectrum = RandomSignal(n, 2000 + n);
  const std::vector<Complex> want = NaiveDft(spectrum, -1);
  const std::span<const std::uint16_t> order = FftOrderTable(n);
  Signal temp(n);

  for (bool scale : {false, true}) {
    SCOPED_TRACE(scale ? "scaled" : "unscaled");
    const double factor = scale ? 1.0 / n : 1.0;

    Signal natural = spectrum;
    FftTransform(natural.data(), n, true, scale, true, temp.data());
    EXPECT_LT(RelativeError(natural, want, {}, factor), ErrorBound(n));

    Signal kernelOrder(n);
    // The inverse in kernel order takes its input scattered by the order table (bin f at
    // order[f]). Its output is compared in natural order, with no map.
    for (int f = 0; f < n; ++f) kernelOrder[order[f]] = spectrum[f];
    FftTransform(kernelOrder.data(), n, true, scale, false, nullptr);
    EXPECT_LT(RelativeError(kernelOrder, want, {}, factor), ErrorBound(n));
  }
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FftSizes,
                         testing::Values(2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096,
                                         8192));

TEST(FftTransform, UnsupportedSizeLeavesDataUntouched) {
  const Signal x = RandomSignal(64, 7);
  // Besides non-powers of two, 16384 lies above the largest tested size. The buffer holds only 64
  // elements, so these calls must neither read nor write data.
  for (int n : {-8, 0, 1, 3, 100, 16384}) {
    for (bool inverse : {false, true}) {
      Signal data = x;
      FftTransform(data.data(), n, inverse, true, true, nullptr);
      EXPECT_TRUE(BitwiseEqual(data, x)) << "N = " << n;
    }
  }
}

TEST(FftTransform, ImpulseAtIndexOneOfEight) {
  Signal data(8, TComplexSingle{0, 0});
  data[1] = {1, 0};
  Signal kernelOrder = data;
  FftTransform(kernelOrder.data(), 8, false, false, false, nullptr);
  // r is √2/2 rounded to single. An impulse at t = 1 gives X[f] = e^{+2πi f/8}, so X[1] = (r, r)
  // and X[7] = (r, −r).
  const float r = 0.70710677f;
  EXPECT_NEAR(kernelOrder[4].Re, r, 1e-7);  // X[1]
  EXPECT_NEAR(kernelOrder[4].Im, r, 1e-7);
  EXPECT_NEAR(kernelOrder[6].Re, r, 1e-7);  // X[7]
  EXPECT_NEAR(kernelOrder[6].Im, -r, 1e-7);

  FftTransform(data.data(), 8, false, false, true, nullptr);
  for (int f = 0; f < 8; ++f) {
    EXPECT_NEAR(data[f].Re, std::cos(2 * std::numbers::pi * f / 8), 1e-7) << f;
    EXPECT_NEAR(data[f].Im, std::sin(2 * std::numbers::pi * f / 8), 1e-7) << f;
  }
}

TEST(FftTransform, ConstantGivesOneExactBin) {
  Signal data(4096, TComplexSingle{1, 0});
  FftTransform(data.data(), 4096, false, false, true, nullptr);
  // The sum of 4096 ones is exact in single, and every other bin must cancel to exactly zero with
  // no rounding residue.
  EXPECT_EQ(data[0].Re, 4096.0f);
  EXPECT_EQ(data[0].Im, 0.0f);
  for (int f = 1; f < 4096; ++f) {
    ASSERT_EQ(data[f].Re, 0.0f) << f;
    ASSERT_EQ(data[f].Im, 0.0f) << f;
  }
}

// The band limiter's use: forward, then the scaled inverse, with and without
// the permutations in between.
TEST(FftTransform, ForwardThenScaledInverseRestoresInput) {
  const int n = 4096;
  const Signal x = RandomSignal(n, 11);
  std::vector<Complex> want(n);
  for (int i = 0; i < n; ++i) want[i] = {x[i].Re, x[i].Im};
  Signal temp(n);
  for (bool reorder : {false, true}) {
    Signal data = x;
    FftTransform(data.data(), n, false, false, reorder, temp.data());
    FftTransform(data.data(), n, true, true, reorder, temp.data());
    // Two transforms are chained here, so the error may reach twice the single-transform bound.
    EXPECT_LT(RelativeError(data, want), 2 * ErrorBound(n)) << "reorder " << reorder;
  }
}

TEST(FftTransform, ScaleIsIgnoredOnForward) {
  const Signal x = RandomSignal(256, 3);
  Signal plain = x, scaled = x;
  FftTransform(plain.data(), 256, false, false, true, nullptr);
  FftTransform(scaled.data(), 256, false, true, true, nullptr);
  // Bitwise equality shows the forward transform applies no 1/N factor when scale is set.
  EXPECT_TRUE(BitwiseEqual(plain, scaled));
}

TEST(FftTransform, OwnScratchGivesTheSameResultAsTempBuf) {
  const Signal x = RandomSignal(1024, 5);
  Signal temp(1024);
  for (bool inverse : {false, true}) {
    Signal withTemp = x, without = x;
    FftTransform(withTemp.data(), 1024, inverse, true, true, temp.data());
    // With a null temp the transform supplies its own scratch, and the bits must match a
    // caller-supplied buffer for both directions.
    FftTransform(without.data(), 1024, inverse, true, true, nullptr);
    EXPECT_TRUE(BitwiseEqual(withTemp, without)) << "inverse " << inverse;
  }
}

}  // namespace
