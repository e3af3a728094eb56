/*
 * Tests five single-rate building blocks at 48 kHz: a sine generator reading whole-degree table
 * entries, a polynomial sine/cosine NCO with phase in [−1, 1), a Hilbert FIR giving in-phase and
 * quadrature outputs, a biquad low-pass design, and a one-pole smoother. Each test fixes exact
 * numbers, such as rounded table indices, wrapped phases, coefficients, gains or step responses,
 * so that a change in rounding or phase handling shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "dsp/TGenSin.h"
#include "dsp/TGenSinCosUpr.h"
#include "dsp/THilbert.h"
#include "dsp/TIirLPF.h"
#include "dsp/TLPFPor1.h"

static double SinDeg(double d) { return std::sin(d * std::numbers::pi / 180); }

TEST(TGenSin, CarrierSamplesRoundHalfDegreesToEven) {
  // The step is 1800 · 360 / 48000 = 13.5 degrees per sample. Samples read the table at the phase
  // plus 180, rounded: 0, 13.5, 27, 40.5, 54, 67.5 (to 68), 81 and 94.5.
  TGenSin g(-180, 1800, 32767, 48000);
  EXPECT_EQ(g.Step, 13.5);
  // 13.5 rounds to 14, 40.5 to 40, 94.5 to 94.
  const double degrees[] = {0, 14, 27, 40, 54, 68, 81, 94};
  for (double d : degrees) EXPECT_NEAR(g.NextSample(), 32767 * SinDeg(d), 1e-9) << d;
}

TEST(TGenSin, PhaseWrapsBelow180AndIndex360ReadsEntryZero) {
  // The first sample reads index 359, and sin 359° = −sin 179°. The phase then reaches 180 and
  // wraps to −180.
  TGenSin g(179, 0.5 * 48000 / 360.0, 1000, 48000);  // 0.5 degree per sample
  EXPECT_NEAR(g.NextSample(), -1000 * SinDeg(179), 1e-9);
  EXPECT_EQ(g.Phase, 179.5);
  EXPECT_EQ(g.NextSample(), 0.0);  // 179.5 + 180 = 359.5 rounds to 360
  EXPECT_EQ(g.Phase, -180.0);
  EXPECT_EQ(g.NextSample(), 0.0);
  EXPECT_EQ(g.Phase, -179.5);
}

TEST(TGenSin, TableHoldsWholeDegreeSines) {
  for (int i = 0; i < 360; ++i) EXPECT_NEAR(SinDegTable[i], SinDeg(i), 1e-14) << i;
}

TEST(TGenSinCosUpr, PhaseAdvancesBeforeOutputAndWrapsIntoHalfOpenRange) {
  TGenSinCosUpr nco(1800, 48000);
  double s, c;
  nco.NextSample(s, c, 0, 100);
  // The phase advances by 2 · 1800 / 48000 = 0.075 before the output. Fourteen steps give 1.05,
  // which wraps by 2 to −0.95; LeadPhase sits 0.5 ahead of it.
  EXPECT_DOUBLE_EQ(nco.Phase, 0.075);
  for (int i = 1; i < 14; ++i) nco.NextSample(s, c, 0, 100);
  EXPECT_NEAR(nco.Phase, -0.95, 1e-12);
  EXPECT_NEAR(nco.LeadPhase, -0.45, 1e-12);
}

TEST(TGenSinCosUpr, NegativeIncrementBecomesForwardStep) {
  TGenSinCosUpr nco(1800, 48000);
  double s, c;
  // Step plus increment is −0.01, which is taken as a forward step of 1.99, and 1.99 wraps to
  // −0.01.
  nco.NextSample(s, c, -nco.Step - 0.01, 100);  // increment 1.99
  EXPECT_NEAR(nco.Phase, -0.01, 1e-12);
}

TEST(TGenSinCosUpr, OutputsAtQuarterPointsAndPolynomialAccuracy) {
  // The outputs are amplitude · sin(π·phase) and −amplitude · cos(π·phase), so phase 0.5 is the
  // sine's peak.
  const struct { double phase, sin, negcos; } cases[] = {{0, 0, -100}, {1, 0, 100}, {0.5, 100, 0}};
  for (const auto& c : cases) {
    TGenSinCosUpr nco(0, 48000);
    nco.Phase = c.phase;  // a zero step keeps the phase
    double s, n;
    nco.NextSample(s, n, 0, 100);
    EXPECT_NEAR(s, c.sin, 1e-12) << c.phase;
    EXPECT_NEAR(n, c.negcos, 1e-12) << c.phase;
  }
  for (double u = -1; u <= 1; u += 1.0 / 1024)
    EXPECT_LT(std::abs(TGenSinCosUpr::Poly(u) - std::sin(std::numbers::pi * u / 2)), 0.0072) << u;
}

TEST(THilbert, ImpulseResponseIsTheCoefficientsWithCentreDelay) {
  THilbert h;
  for (int n = 0; n < 40; ++n) {
    double i, q;
    // The quadrature output replays the coefficients, and the in-phase output is the input delayed
    // by 17 samples, the centre of 35 taps.
    h.Process(n == 0 ? 1.0 : 0.0, i, q);
    EXPECT_EQ(q, n < 35 ? HilbertCoefficients[n] : 0.0) << n;
    EXPECT_EQ(i, n == 17 ? 1.0 : 0.0) << n;
  }
  EXPECT_EQ(HilbertCoefficients[16], -0.63299351073562);
  EXPECT_EQ(HilbertCoefficients[0], -0.00543246000084358);
}

TEST(THilbert, CosineGivesMatchingSineAtCarrierGains) {
  const struct { double hz, gain; } cases[] = {{1800, 0.985}, {2400, 1.004}, {1000, 0.753}};
  for (const auto& c : cases) {
    THilbert h;
    const double w = 2 * std::numbers::pi * c.hz / 48000;
    double i = 0, q = 0;
    // After 200 samples the 35-tap start-up has passed, so both outputs are in steady state.
    for (int n = 0; n < 200; ++n) h.Process(std::cos(w * n), i, q);
    // InPhase is cos(w (n - 17)) at n = 199; the quadrature is gain x sin of it.
    EXPECT_NEAR(i, std::cos(w * 182), 1e-12);
    EXPECT_NEAR(q, c.gain * std::sin(w * 182), 0.002) << c.hz;
  }
}

TEST(TIirLPF, DesignFor900HzAndUnitDcGain) {
  TIirLPF f(2, 900, 48000, 0.8, 1);
  EXPECT_NEAR(f.A2, 0.7313835, 1e-7);
  EXPECT_NEAR(f.A1, 1.6771918, 1e-7);
  EXPECT_NEAR(f.B0, 0.0135479, 1e-7);
  // The numerator is 1 + 2z^-1 + z^-2 over 1 − A1 z^-1 + A2 z^-2. The DC gain is B0 · 4 / (1 − A1
  // + A2) = 0.0541916 / 0.0541917 ≈ 1, so a constant 3.5 settles to 3.5.
  EXPECT_EQ(f.B1, 2.0);
  double y = 0;
  for (int n = 0; n < 5000; ++n) y = f.Filter(3.5);
  EXPECT_NEAR(y, 3.5, 1e-9);
}

TEST(TIirLPF, SectionPeaksAtFpeak) {
  TIirLPF f(1, 900, 48000, 0.8, 1);
  auto gain = [&](double hz) {
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hz / 48000);
    return std::abs(f.Gain * f.B0 * (1.0 + 2.0 * z1 + z1 * z1) /
                    (1.0 - f.A1 * z1 + f.A2 * z1 * z1));
  };
  EXPECT_NEAR(gain(900), 1.02482, 1e-5);
  EXPECT_LT(gain(880), gain(900));
  EXPECT_LT(gain(920), gain(900));
  // The impulse response, fed through Filter, is that of the transfer function.
  std::vector<double> h;
  for (int n = 0; n < 4000; ++n) h.push_back(f.Filter(n == 0 ? 1.0 : 0.0));
  std::complex<double> sum = 0;
  for (int n = 0; n < 4000; ++n)
    sum += h[n] * std::polar(1.0, -2 * std::numbers::pi * 900 * n / 48000);
  // Summing the impulse response from Filter at 900 Hz must give the same magnitude as the closed
  // form, Gain included, so Filter runs the designed coefficients.
  EXPECT_NEAR(std::abs(sum), gain(900), 1e-9);
}

TEST(TIirLPF, QAtOrBelowSqrtHalfHasNoDesign) {
  // A Q of 0.7 lies below √0.5 ≈ 0.7071.
  EXPECT_THROW(TIirLPF(2, 900, 48000, 0.7, 1), std::domain_error);
}

TEST(TLPFPor1, SmoothsTowardsInput) {
  TLPFPor1 f(900, 48000);
  EXPECT_NEAR(f.Alpha, 0.1178, 1e-4);
  const double expected[] = {0.1178, 0.2217, 0.3134};
  // A unit step gives y_n = 1 − (1 − α)^n: 0.1178, then 1 − 0.8822² = 0.2217, then 1 − 0.8822³ =
  // 0.3134.
  for (double e : expected) EXPECT_NEAR(f.Filter(1), e, 1e-4);
}
