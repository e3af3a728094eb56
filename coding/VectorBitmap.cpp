#include "coding/VectorBitmap.h"

#include <cmath>

#include "dsp/ColorMap.h"

void VectorBitmap::Plot(double X, double Y, double d) {
  // Rounded in double and range-checked before any conversion, so that far
  // or non-finite points cannot overflow the index.
  const double column = Width / 2 + std::nearbyint(X / 540);
  const double row = Height / 2 - std::nearbyint(Y / 540);
  if (!(column >= 0 && column < Width && row >= 0 && row < Height)) return;
  std::uint8_t r, g, b;
  ColorMap(d + 8000, r, g, b);
  Pixels[static_cast<std::size_t>(row) * Width + static_cast<std::size_t>(column)] =
      std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}
