#pragma once

// The 64 x 64 picture of the vector (constellation) display. The demodulator
// plots one point per sample into it while the receiver is synchronised or
// the display is switched on; the main window clears it before each input
// buffer and paints it after.
//
// Each pixel keeps the colour value of the last point plotted on it (the
// point's d1 + d2 plus 8000, on the colour map's 0..32767 scale); the painter
// turns a value into its colour with ColorMap. A cleared pixel holds
// VectorBitmap::Cleared, which the colour map shows black, as it does every
// value outside its scale. Keeping the value instead of the colour leaves the
// picture the same (the colour is a function of the value alone) and keeps
// the colour lookup out of the per-sample path.

#include <array>
#include <cmath>
#include <cstdint>

class VectorBitmap {
 public:
  static constexpr std::int32_t Width = 64;   // pixels
  static constexpr std::int32_t Height = 64;  // pixels
  static constexpr double Cleared = -1.0;    // black on the colour map

  VectorBitmap() { Clear(); }

  void Clear() { Values.fill(Cleared); }

  // The point (X, Y) with distance sum d goes to column Width div 2 + [X / 540]
  // and row Height div 2 - [Y / 540], [v] rounding halves to even; a point
  // outside the picture (or not a number) draws nothing.
  void Plot(double X, double Y, double d) {
    const double column = Width / 2 + std::nearbyint(X / 540);
    const double row = Height / 2 - std::nearbyint(Y / 540);
    if (column >= 0 && column < Width && row >= 0 && row < Height)
      Values[static_cast<std::size_t>(row) * Width + static_cast<std::size_t>(column)] = d + 8000;
  }

  double Value(std::int32_t Column, std::int32_t Row) const {
    return Values[static_cast<std::size_t>(Row) * Width + static_cast<std::size_t>(Column)];
  }

  std::array<double, Width * Height> Values;  // row by row, top row first
};
