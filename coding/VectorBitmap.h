#pragma once

// The 64 x 64 picture of the vector (constellation) display. The demodulator
// plots one point per sample into it while the receiver is synchronised or
// the display is switched on; the main window clears it before each input
// buffer and paints it after.

#include <array>
#include <cstdint>
#include <span>

class VectorBitmap {
 public:
  static constexpr std::int32_t Width = 64;   // pixels
  static constexpr std::int32_t Height = 64;  // pixels

  VectorBitmap() { Clear(); }

  // Fills the picture with black.
  void Clear() { Pixels.fill(0); }

  // A demodulator point: the low-passed mixer outputs and their distance sum.
  struct Point {
    double X, Y, d;
  };

  // The point (X, Y) with distance sum d gets the colour that ColorMap gives
  // for d + 8000, at column Width div 2 + [X / 540] and row
  // Height div 2 - [Y / 540], [v] rounding halves to even; a point outside
  // the picture (or not a number) draws nothing.
  void Plot(double X, double Y, double d);

  // The same picture as plotting every point in order, but a pixel's colour
  // is looked up only for the last point that lands on it.
  void PlotInOrder(std::span<const Point> Points);

  // 0x00RRGGBB of a pixel.
  std::uint32_t Pixel(std::int32_t Column, std::int32_t Row) const {
    return Pixels[static_cast<std::size_t>(Row) * Width + static_cast<std::size_t>(Column)];
  }

  std::array<std::uint32_t, Width * Height> Pixels;  // 0x00RRGGBB, row by row, top row first

 private:
  // Index in Pixels of the point's pixel, or -1 outside the picture.
  static std::int32_t PixelIndex(double X, double Y);
  static std::uint32_t Colour(double d);
};
