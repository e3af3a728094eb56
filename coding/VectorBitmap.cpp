/*
 * Places demodulator points on the 64 x 64 picture and colours them. Plot and PlotInOrder share
 * PixelIndex and Colour, so both treat a point the same way.
 */
#include "coding/VectorBitmap.h"

#include <bitset>
#include <cmath>

#include "dsp/ColorMap.h"

std::int32_t VectorBitmap::PixelIndex(double X, double Y) {
  // Rounded in double and range-checked before any conversion, so that far
  // or non-finite points cannot overflow the index.
  const double column = Width / 2 + std::nearbyint(X / 540);
  // Y is subtracted because row 0 is the top: the point (0, 540) lands in column 32, row 31.
  const double row = Height / 2 - std::nearbyint(Y / 540);
  if (!(column >= 0 && column < Width && row >= 0 && row < Height)) return -1;
  return static_cast<std::int32_t>(row) * Width + static_cast<std::int32_t>(column);
}

std::uint32_t VectorBitmap::Colour(double d) {
  std::uint8_t r, g, b;
  ColorMap(d + 8000, r, g, b);
  return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

void VectorBitmap::Plot(double X, double Y, double d) {
  const std::int32_t index = PixelIndex(X, Y);
  if (index >= 0) Pixels[static_cast<std::size_t>(index)] = Colour(d);
}

void VectorBitmap::PlotInOrder(std::span<const Point> Points) {
  std::bitset<Width * Height> done;
  // Walking backwards, the first point to reach a pixel is the last one in order, so only it gets
  // coloured.
  for (auto p = Points.rbegin(); p != Points.rend(); ++p) {
    const std::int32_t index = PixelIndex(p->X, p->Y);
    if (index < 0 || done[static_cast<std::size_t>(index)]) continue;
    done.set(static_cast<std::size_t>(index));
    Pixels[static_cast<std::size_t>(index)] = Colour(p->d);
  }
}
