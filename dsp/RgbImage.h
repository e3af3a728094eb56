#pragma once

// A small picture of 0x00RRGGBB pixels, row by row, top row first: the
// waterfall's one-pixel columns before they reach the screen. Plain memory,
// so that the resampler and the sharpening work without a window system.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TRgbImage {
  int Width = 0;   // pixels
  int Height = 0;  // pixels
  std::vector<std::uint32_t> Pixels;

  // Changes the size; the pixels are then undefined. Within the capacity
  // reserved before, nothing is allocated.
  void SetSize(int W, int H) {
    Width = W;
    Height = H;
    Pixels.resize(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
  }
  std::uint32_t& At(int Column, int Row) { return Pixels[Index(Column, Row)]; }
  std::uint32_t At(int Column, int Row) const { return Pixels[Index(Column, Row)]; }

 private:
  std::size_t Index(int Column, int Row) const {
    return static_cast<std::size_t>(Row) * static_cast<std::size_t>(Width) +
           static_cast<std::size_t>(Column);
  }
};

inline std::uint32_t RgbPixel(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  return static_cast<std::uint32_t>(R) << 16 | static_cast<std::uint32_t>(G) << 8 | B;
}
