/*
 * Checks the ring buffer's offset addressing, its range errors and its size rule, then the FIR
 * filter's taps for each kind: known values, symmetry, frequency response measured by Gain,
 * impulse response and the silence of an unknown kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "dsp/TFIRFilter.h"
#include "dsp/THCicleBuf.h"

TEST(THCicleBuf, OffsetsAddressNewestOlderAndWrapped) {
  THCicleBuf b(4);
  EXPECT_EQ(b.Get(0), 0.0);
  b.Put(1);
  b.Put(2);
  b.Put(3);
  const struct {
    int offset;
    double value;
  } cases[] = {
      {0, 3}, {-1, 2}, {-2, 1}, {-3, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {-4, 3},
  };
  // With size 4, offsets k and k - 4 name the same slot: 1 and -3 both give the never-written 0,
  // and 4 and -4 both give the newest 3.
  for (const auto& c : cases) EXPECT_EQ(b.Get(c.offset), c.value) << "offset " << c.offset;
  b.Put(4);
  b.Put(5);  // overwrites the never-written 0 and the 1
  EXPECT_EQ(b.Get(0), 5);
  EXPECT_EQ(b.Get(-3), 2);
  EXPECT_EQ(b.Get(1), 2);
}

TEST(THCicleBuf, SizeOneHoldsTheLastItemAtEveryOffset) {
  THCicleBuf b(1);
  b.Put(7);
  b.Put(9);
  for (int offset : {-1, 0, 1}) EXPECT_EQ(b.Get(offset), 9);
}

TEST(THCicleBuf, OffsetOutsideRangeRaisesRangeErrorWithRunTimeText) {
  THCicleBuf b(4);
  b.Put(1);
  const struct {
    int size, offset;
    const char* text;
  } cases[] = {
      {4, 5, "5 is not within the valid range of -4..4"},
      {4, -5, "-5 is not within the valid range of -4..4"},
      {35, 36, "36 is not within the valid range of -35..35"},
  };
  for (const auto& c : cases) {
    THCicleBuf ring(c.size);
    ring.Put(1);
    try {
      ring.Get(c.offset);
      ADD_FAILURE() << "no error for offset " << c.offset;
    } catch (const ERangeError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    // A failed read must leave the buffer's contents untouched.
    EXPECT_EQ(ring.Get(0), 1) << "buffer changed by a failed read";
  }
}

TEST(THCicleBuf, SizeBelowOneIsRefused) {
  EXPECT_THROW(THCicleBuf(0), std::invalid_argument);
  // A filter with zero taps is refused in the same way.
  EXPECT_THROW(TFIRFilter(FirLowPass, 0.1, 0, 10, 0), std::invalid_argument);
}

TEST(TFIRFilter, LowPassFiveTapsKnownAnswer) {
  TFIRFilter f(FirLowPass, 0.1, 0, 10, 5);
  ASSERT_EQ(f.Taps.size(), 5u);
  EXPECT_NEAR(f.Taps[2], 0.105, 1e-15);
  EXPECT_NEAR(f.Taps[1], 0.0975311, 1e-7);
  EXPECT_NEAR(f.Taps[0], 0.0770266, 1e-7);
  // The taps mirror about the centre index 2.
  EXPECT_EQ(f.Taps[3], f.Taps[1]);
  EXPECT_EQ(f.Taps[4], f.Taps[0]);
}

// Frequency response of a tap set at f (fraction of the sample rate).
static double Gain(const std::vector<double>& taps, double f) {
  // Sums taps[i] e^(-2 pi i f i) and takes its magnitude; at f = 0 this is the plain sum of the
  // taps.
  std::complex<double> h = 0;
  for (std::size_t i = 0; i < taps.size(); ++i)
    h += taps[i] * std::polar(1.0, -2 * std::numbers::pi * f * i);
  return std::abs(h);
}

TEST(TFIRFilter, EveryKindPassesHalfGainInBandAndStopsOutside) {
  const struct {
    int kind;
    double f1, f2, t, pass, stop;
  } cases[] = {
      {FirLowPass, 0.1, 0, 10, 0.02, 0.3},
      {FirHighPass, 0.3, 0, 10, 0.45, 0.05},
      {FirBandPass, 0.15, 0.25, 40, 0.2, 0.05},
      {FirBandStop, 0.15, 0.35, 20, 0.05, 0.25},
  };
  for (const auto& c : cases) {
    // Each kind is built with 201 taps, which keeps the gain at the stop frequency below 0.02.
    TFIRFilter f(c.kind, c.f1, c.f2, c.t, 201);
    EXPECT_NEAR(Gain(f.Taps, c.pass), 0.5, 0.02) << "kind " << c.kind;
    EXPECT_LT(Gain(f.Taps, c.stop), 0.02) << "kind " << c.kind;
  }
}

TEST(TFIRFilter, UnknownKindGivesSilence) {
  // Kind 4 is not one of the four kinds above, and the filter outputs 0 for every input.
  TFIRFilter f(4, 0.1, 0.2, 10, 9);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(f.Filter(i % 3 ? 100.0 : -50.0), 0.0);
}

TEST(TFIRFilter, EvenLengthLeavesLastTapZeroAndIsSymmetricAboutCentre) {
  TFIRFilter f(FirBandPass, 1575.0 / 48000, 2025.0 / 48000, 80, 40);
  // With 40 taps the centre is index 19; indices 20..38 mirror 18..0, leaving index 39 zero.
  EXPECT_EQ(f.Taps[39], 0.0);
  for (int k = 1; k <= 19; ++k) EXPECT_EQ(f.Taps[19 + k], f.Taps[19 - k]) << k;
  EXPECT_NE(f.Taps[0], 0.0);
}

TEST(TFIRFilter, ImpulseResponseIsTheTapsThenZeros) {
  TFIRFilter f(FirBandPass, 0.1, 0.2, 20, 7);
  for (int n = 0; n < 12; ++n) {
    // A unit impulse at call 0 returns Taps[n] at call n, then 0 once the impulse has passed the
    // 7-tap history.
    const double y = f.Filter(n == 0 ? 1.0 : 0.0);
    EXPECT_EQ(y, n < 7 ? f.Taps[n] : 0.0) << "call " << n;
  }
}

TEST(TFIRFilter, MorseShapingFilterCentreTapAndToneGain) {
  // A 1 Hz band around 1000 Hz at a 48000 sample rate with 200 taps; the checked tap, index 99, is
  // the centre one.
  TFIRFilter f(FirBandPass, 999.5 / 48000, 1000.5 / 48000, 1, 200);
  EXPECT_NEAR(f.Taps[99], 2.1042e-5, 0.0001e-5);
  EXPECT_NEAR(Gain(f.Taps, 1000.0 / 48000), 0.0021576, 0.0000005);
}
