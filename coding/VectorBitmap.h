#pragma once

// The 64 x 64 picture of the vector (constellation) display. The demodulator
// plots one point per sample into it while the receiver is synchronised or
// the display is switched on; the main window clears it before each input
// buffer and paints it after.

#include <array>
#include <cstdint>

class VectorBitmap {
 public:
  static constexpr std::int32_t Width = 64;   // pixels
  static constexpr std::int32_t Height = 64;  // pixels

  VectorBitmap() { Clear(); }

  // Fills the picture with black.
  void Clear() { Pixels.fill(0); }

  // The point (X, Y) with distance sum d gets the colour that ColorMap gives
  // for d + 8000, at column Width div 2 + [X / 540] and row
  // Height div 2 - [Y / 540], [v] rounding halves to even; a point outside
  // the picture (or not a number) draws nothing.
  void Plot(double X, double Y, double d);

  // 0x00RRGGBB of a pixel.
  std::uint32_t Pixel(std::int32_t Column, std::int32_t Row) const {
    return Pixels[static_cast<std::size_t>(Row) * Width + static_cast<std::size_t>(Column)];
  }

  std::array<std::uint32_t, Width * Height> Pixels;  // 0x00RRGGBB, row by row, top row first
};
