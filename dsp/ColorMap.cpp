#include "dsp/ColorMap.h"

#include <cmath>

namespace {

struct Fractions {
  double R, G, B;
};

// The hue of v by zone, the zone chosen by v truncated toward zero.
// Computed in extended precision, stored as double.
Fractions Hue(long double v) {
  const long double k = std::trunc(v);
  if (k >= 0 && k < 8000) return {static_cast<double>((8000 - v) / 8000), 0, 1};
  if (k >= 8000 && k < 14000) return {0, static_cast<double>((v - 8000) / 6000), 1};
  if (k >= 14000 && k < 20000) return {0, 1, static_cast<double>((20000 - v) / 6000)};
  if (k >= 20000 && k < 24000) return {static_cast<double>((v - 20000) / 4000), 1, 0};
  if (k >= 24000 && k < 32000) return {1, static_cast<double>((32000 - v) / 8000), 0};
  if (k >= 32000 && k <= 32767) return {1, 0, 0};
  return {0, 0, 0};
}

// Rises from 0.1 at 0 to 0.8 at 11999, then jumps to full brightness.
double Brightness(long double v) {
  if (v >= 0 && v < 12000) return static_cast<double>(0.7L * v / 11999 + 0.1L);
  if (v >= 12000 && v <= 32767) return 1;
  return 0;
}

}  // namespace

std::uint8_t ColorComponent(double Component, double Brightness) {
  if (Component == 0) return 0;
  // llrint rounds half to even under the default rounding mode.
  const long double scaled = static_cast<long double>(Component) * Brightness * 255;
  return static_cast<std::uint8_t>(std::llrint(scaled));
}

void ColorMap(double Value, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
  const Fractions hue = Hue(Value);
  const double f = Brightness(Value);
  R = ColorComponent(hue.R, f);
  G = ColorComponent(hue.G, f);
  B = ColorComponent(hue.B, f);
}
