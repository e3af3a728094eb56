/*
 * Computes where the ruler's labels and ticks go. Span 0 gets nine labels, from 4.5 down to 0.5
 * kHz. Spans 1 and 2 get twelve steps, from eleven steps' value down to zero.
 */
#include "app/FrequencyRuler.h"

#include <cmath>
#include <cstdio>

namespace {

// Nearest integer, halves to the even neighbour (the default rounding mode).
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// value with one decimal ("0.0").
std::string OneDecimal(double value, const std::string& separator) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string s = text;
  const auto dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, separator);
  return s;
}

// value as at least two digits ("00").
std::string TwoDigits(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%02.0f", value);
  return text;
}

}  // namespace

std::vector<RulerMark> RulerMarks(int WtfRange, int height, const std::string& decimalSeparator) {
  std::vector<RulerMark> marks;
  const double h = height;
  if (WtfRange == 0) {
    // For height 190, y starts at 3.5, drawn at 4, and steps by 20, so the labels land at 4, 24
    // and so on down to 164.
    double y = h / 16.5 - 8;
    double value = 4.5;  // kHz
    for (int i = 1; i <= 9; ++i) {
      marks.push_back({RoundEven(y), "- " + OneDecimal(value, decimalSeparator)});
      y += h / 9.5;
      value -= 0.5;
    }
    return marks;
  }
  if (WtfRange != 1 && WtfRange != 2) return marks;
  const double stepValue = WtfRange == 2 ? 2 : 1;  // kHz per label
  double y = h / 12 - 8;
  double value = 11 * stepValue;
  for (int i = 1; i <= 12; ++i) {
    if (height > 250) marks.push_back({RoundEven(y - h / 24), "-"});
    // Values of 10 kHz and above read as whole kHz with a k, so span 2 shows 22k down to 10k. The
    // zero at the twelfth step gets no label, but a ruler taller than 250 pixels still gets its
    // minor tick half a step above it.
    if (value >= 10) {
      marks.push_back({RoundEven(y), "- " + TwoDigits(value) + "k"});
    } else if (i < 12) {
      marks.push_back({RoundEven(y), "- " + OneDecimal(value, decimalSeparator)});
    }
    y += (h + 3) / 12;
    value -= stepValue;
  }
  return marks;
}
