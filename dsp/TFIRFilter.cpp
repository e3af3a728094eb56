#include "dsp/TFIRFilter.h"

#include <cmath>
#include <numbers>

namespace {

using Ext = long double;  // the design's intermediates are kept in extended precision

// Half of the ideal two-sided impulse response of the trapezoid for tap
// offsets k = 1 .. c (w = 2 pi k), and the centre tap.
struct Design {
  Ext centre = 0;
  Ext (*side)(const Design&, Ext w) = nullptr;
  Ext a = 0, b = 0, c = 0, d = 0;  // band edges used by side()
};

Ext LowPassSide(const Design& s, Ext w) {
  return (std::cos(s.a * w) - std::cos(s.b * w)) / (s.b - s.a) / (w * w);
}
Ext HighPassSide(const Design& s, Ext w) {
  return (std::cos(s.a * w) - std::cos(s.b * w)) / (s.a - s.b) / (w * w);
}
Ext BandPassSide(const Design& s, Ext w) {
  // a = F1, b = L, c = F2, d = H
  return ((std::cos(s.a * w) - std::cos(s.b * w)) / (s.a - s.b) +
          (std::cos(s.c * w) - std::cos(s.d * w)) / (s.d - s.c)) /
         (w * w);
}
Ext BandStopSide(const Design& s, Ext w) {
  return ((std::cos(s.a * w) - std::cos(s.b * w)) / (s.b - s.a) +
          (std::cos(s.c * w) - std::cos(s.d * w)) / (s.c - s.d)) /
         (w * w);
}

Design MakeDesign(std::int32_t kind, Ext f1, Ext f2, Ext t) {
  Design s;
  switch (kind) {
    case FirLowPass: {
      const Ext stop = f1 + f1 * t / 100;
      s = {f1 + (stop - f1) / 2, LowPassSide, f1, stop};
      break;
    }
    case FirHighPass: {
      const Ext stop = f1 - (Ext(0.5) - f1) * t / 100;
      s = {(Ext(0.5) - f1) + (f1 - stop) / 2, HighPassSide, f1, stop};
      break;
    }
    case FirBandPass: {
      const Ext d = (f2 - f1) * t / 100, lo = f1 - d, hi = f2 + d;
      s = {(f2 - f1) + ((f1 - f2) + (hi - lo)) / 2, BandPassSide, f1, lo, f2, hi};
      break;
    }
    case FirBandStop: {
      const Ext d = (f2 - f1) * t / 100, lo = f1 + d, hi = f2 - d;
      s = {(f1 - f2) + Ext(0.5) + ((f2 - f1) + (lo - hi)) / 2, BandStopSide, f1, lo, f2, hi};
      break;
    }
    default:
      break;
  }
  return s;
}

}  // namespace

TFIRFilter::TFIRFilter(std::int32_t Kind, double F1, double F2, double T, std::int32_t N)
    : TapCount(N), Taps(static_cast<std::size_t>(N > 0 ? N : 0), 0.0), Buffer(N) {
  const Design s = MakeDesign(Kind, F1, F2, T);
  if (s.side == nullptr) return;
  const std::int32_t c = (N - 1) / 2;
  Taps[c] = static_cast<double>(s.centre);
  for (std::int32_t k = 1; k <= c; ++k) {
    const Ext w = 2 * std::numbers::pi_v<Ext> * k;
    const double v = static_cast<double>(s.side(s, w));
    Taps[c + k] = v;
    Taps[c - k] = v;
  }
}
