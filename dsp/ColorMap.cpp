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

// The same zones and fractions in double. A zone's test on the truncated
// value is the same test on the value itself (trunc(v) < 8000 exactly when
// v < 8000; trunc(v) >= 0 exactly when v > -1).
Fractions QuickHue(double v) {
  if (v > -1 && v < 8000) return {(8000 - v) / 8000, 0, 1};
  if (v >= 8000 && v < 14000) return {0, (v - 8000) / 6000, 1};
  if (v >= 14000 && v < 20000) return {0, 1, (20000 - v) / 6000};
  if (v >= 20000 && v < 24000) return {(v - 20000) / 4000, 1, 0};
  if (v >= 24000 && v < 32000) return {1, (32000 - v) / 8000, 0};
  if (v >= 32000 && v < 32768) return {1, 0, 0};
  return {0, 0, 0};
}

double QuickBrightness(double v) {
  if (v >= 0 && v < 12000) return 0.7 * v / 11999 + 0.1;
  if (v >= 12000 && v <= 32767) return 1;
  return 0;
}

// Nearest integer, halves to even, of 0 <= X < 2^51, without a library
// call: X + 2^52 has no bits left for a fraction, so the addition rounds
// to an integer, in the default mode to the nearest and halves to even.
double RoundedByte(double X) {
  constexpr double Shift = 0x1p52;
  return (X + Shift) - Shift;
}

// The double products differ from the extended ones by a few units in the
// last place (below 1e-12 on 0 .. 255): their rounding can differ only for
// a product next to a half, and such a byte is computed the exact way.
constexpr double NearHalf = 1e-6;

bool NextToHalf(double Scaled, double Rounded) {
  return std::abs(std::abs(Scaled - Rounded) - 0.5) < NearHalf;
}

}  // namespace

std::uint8_t ColorComponent(double Component, double Brightness) {
  if (Component == 0) return 0;
  // llrint rounds half to even under the default rounding mode.
  const long double scaled = static_cast<long double>(Component) * Brightness * 255;
  return static_cast<std::uint8_t>(std::llrint(scaled));
}

void ExtendedColorMap(double Value, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
  const Fractions hue = Hue(Value);
  const double f = Brightness(Value);
  R = ColorComponent(hue.R, f);
  G = ColorComponent(hue.G, f);
  B = ColorComponent(hue.B, f);
}

// Every waterfall pixel and vector point goes through here, so the scale
// is worked out in double, with the extended-precision way kept for the
// rare products that lie next to a half.
void ColorMap(double Value, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
  const Fractions hue = QuickHue(Value);
  const double f = QuickBrightness(Value);
  const double scaled[3] = {hue.R * f * 255, hue.G * f * 255, hue.B * f * 255};
  double rounded[3];
  for (int c = 0; c < 3; ++c) {
    rounded[c] = RoundedByte(scaled[c]);
    if (NextToHalf(scaled[c], rounded[c])) return ExtendedColorMap(Value, R, G, B);
  }
  R = static_cast<std::uint8_t>(rounded[0]);
  G = static_cast<std::uint8_t>(rounded[1]);
  B = static_cast<std::uint8_t>(rounded[2]);
}
