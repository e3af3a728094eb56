#pragma once

#include <cmath>

// The receiver's numerically controlled quadrature oscillator: a phase in
// half-cycles whose step the carrier loop corrects on every sample, with sine
// and negated cosine from a fifth-order polynomial instead of a table.

class TGenSinCosUpr {
 public:
  TGenSinCosUpr(double Freq, double SampleRate) : Step(2 * Freq / SampleRate) {}

  // Advances the phase by Step + FreqCorr half-cycles, then writes about
  // Amplitude x sin(pi Phase) to SinOut and -Amplitude x cos(pi Phase) to
  // NegCosOut.
  void NextSample(double& SinOut, double& NegCosOut, double FreqCorr, double Amplitude) {
    double inc = Step + FreqCorr;
    if (inc < 0) inc = inc + 2;
    if (Phase + inc > 1)
      Phase = Phase + inc - 2;
    else
      Phase = Phase + inc;
    if (Phase + 0.5 > 1)
      LeadPhase = Phase - 1.5;
    else
      LeadPhase = Phase + 0.5;
    const double x = 2 * std::abs(Phase) - 1;
    NegCosOut = Amplitude * Poly(x);
    const double y = 2 * std::abs(LeadPhase) - 1;
    SinOut = Amplitude * Poly(y);
  }

  // About sin(pi u / 2) on [-1, 1], exact at -1, 0 and 1; error below 0.0072.
  static double Poly(double u) {
    const double u2 = u * u;
    return 2 * u * (0.7725425 - u2 * (0.295085 - 0.0225425 * u2));
  }

  double Phase = 0;      // half-cycles, in (-1, 1]
  double LeadPhase = 0;  // Phase plus half a half-cycle, wrapped into (-1, 1]
  double Step;           // nominal half-cycles per sample
};
