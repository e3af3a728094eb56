/*
 * Convolves an image in place with a 3 x 3 kernel. Each call first copies the pixels into the kept
 * buffer, so every sum reads only the values from before the call. Only the non-zero taps are
 * visited, with wrapped row and column indices, and each channel sum is clamped.
 */
#include "dsp/ConvolveBitmap.h"

#include <algorithm>

namespace {

// Index + Step within 0..Size - 1, wrapping around (Step is -1, 0 or 1).
int Wrap(int Index, int Step, int Size) {
  const int i = Index + Step;
  // Wrapping adds or subtracts Size once; for example, Index 0, Step -1 and Size 5 give 4.
  return i < 0 ? i + Size : i >= Size ? i - Size : i;
}

}  // namespace

void TBitmapConvolver::ConvolveBitmap(const TKernel3x3& Kernel, TRgbImage& Image) {
  // Empty or negative sizes leave both the image and the kept copy untouched.
  if (Image.Width <= 0 || Image.Height <= 0) return;
  original_.assign(Image.Pixels.begin(), Image.Pixels.end());
  // Only the kernel's non-zero weights are visited.
  struct TTap {
    int Row, Column, Weight;  // row and column 0..2 of the kernel
  };
  TTap taps[9];
  int tapCount = 0;
  for (int k = 0; k < 9; ++k)
    if (Kernel[static_cast<std::size_t>(k)] != 0)
      taps[tapCount++] = {k / 3, k % 3, Kernel[static_cast<std::size_t>(k)]};
  const auto width = static_cast<std::size_t>(Image.Width);
  for (int y = 0; y < Image.Height; ++y) {
    // The three rows the kernel covers, wrapped around.
    const std::uint32_t* rows[3];
    for (int dy = -1; dy <= 1; ++dy)
      rows[dy + 1] = &original_[static_cast<std::size_t>(Wrap(y, dy, Image.Height)) * width];
    for (int x = 0; x < Image.Width; ++x) {
      const int columns[3] = {Wrap(x, -1, Image.Width), x, Wrap(x, 1, Image.Width)};
      int r = 0, g = 0, b = 0;
      for (int t = 0; t < tapCount; ++t) {
        const std::uint32_t pixel = rows[taps[t].Row][columns[taps[t].Column]];
        r += taps[t].Weight * static_cast<int>((pixel >> 16) & 0xFF);
        g += taps[t].Weight * static_cast<int>((pixel >> 8) & 0xFF);
        b += taps[t].Weight * static_cast<int>(pixel & 0xFF);
      }
      // With SharpenKernel, a white pixel amid black sums to 5 x 255 = 1275, which is clamped to
      // 255.
      Image.At(x, y) = RgbPixel(static_cast<std::uint8_t>(std::clamp(r, 0, 255)),
                                static_cast<std::uint8_t>(std::clamp(g, 0, 255)),
                                static_cast<std::uint8_t>(std::clamp(b, 0, 255)));
    }
  }
}
