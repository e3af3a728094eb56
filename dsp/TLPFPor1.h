#pragma once

// First-order recursive low-pass (exponential smoother); the demodulator
// tracks the received level with it.

#include <numbers>

class TLPFPor1 {
 public:
  // Freq below SampleRate / pi keeps the smoother stable.
  TLPFPor1(double Freq, double SampleRate)
      : Beta(1 - 2 * std::numbers::pi * Freq / SampleRate),
        Alpha(2 * std::numbers::pi * Freq / SampleRate) {}

  double Filter(double X) {
    Last = X * Alpha + Last * Beta;
    return Last;
  }

  double Beta;      // weight of the previous output, 1 - Alpha
  double Alpha;     // weight of the input
  double Last = 0;  // previous output
};
