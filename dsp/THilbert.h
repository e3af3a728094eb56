#pragma once

// 35-tap Hilbert transformer: turns the band-filtered received signal into an
// in-phase component (the input delayed by 17 samples) and the matching
// quadrature component. Run by the demodulator once per received sample.

#include <array>
#include <cstdint>

#include "dsp/THCicleBuf.h"

// Antisymmetric about entry 17 (which is 0); entry i weights the input i
// samples older than the newest.
extern const std::array<double, 35> HilbertCoefficients;

class THilbert {
 public:
  THilbert();

  void Process(double X, double& InPhase, double& Quad) {
    Buffer.Put(X);
    InPhase = Buffer.Get(-(TapCount / 2));
    double q = 0;
    for (std::int32_t i = 0; i < 35; ++i) q = q + Buffer.Get(-i) * HilbertCoefficients[i];
    Quad = q;
  }

  std::int32_t TapCount = 35;
  THCicleBuf Buffer;  // the last 35 inputs
};
