#pragma once

// Finite-impulse-response filter with taps designed once from a trapezoidal
// magnitude response (no window), filtering one sample per call through its
// own ring buffer. Used for the receive band filters and the Morse shaping
// filter, which the main window creates per carrier.

#include <cstdint>
#include <vector>

#include "dsp/THCicleBuf.h"

// Design selector passed to the constructor as an integer; any other value
// leaves every tap 0.
enum TFirFilterKind : std::int32_t {
  FirLowPass = 0,
  FirHighPass = 1,
  FirBandPass = 2,
  FirBandStop = 3,
};

class TFIRFilter {
 public:
  // F1, F2: band edges as fractions of the sample rate (F2 read by band-pass
  // and band-stop only); T: transition width in percent; N: number of taps.
  // The designed pass-band gain is 1/2. N below 1 throws
  // std::invalid_argument (from the ring).
  TFIRFilter(std::int32_t Kind, double F1, double F2, double T, std::int32_t N);

  // Pushes one input sample and returns y = sum over i of Taps[i] x (the
  // input i samples older than the newest), summed from i = 0 upwards.
  double Filter(double X) {
    Buffer.Put(X);
    double y = 0;
    for (std::int32_t i = 0; i < TapCount; ++i) y = y + Taps[i] * Buffer.Get(-i);
    return y;
  }

  std::int32_t TapCount;     // N
  std::vector<double> Taps;  // tap i weights the input i samples old
  THCicleBuf Buffer;         // the last N inputs
};
