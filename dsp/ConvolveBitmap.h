#pragma once

// A 3 x 3 convolution of an image in place: every pixel becomes, channel by
// channel, the kernel's weighted sum of itself and its eight neighbours in
// the picture as it was, limited to 0..255 (no divisor: a kernel whose
// weights sum to 1 keeps the brightness). The picture wraps around at its
// edges: the row above the top one is the bottom row, the column left of
// the first one the last column. The waterfall sharpens each spectrum
// column with SharpenKernel.

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/RgbImage.h"

// Weights row by row, the pixel itself at index 4.
using TKernel3x3 = std::array<int, 9>;

inline constexpr TKernel3x3 SharpenKernel = {0, -1, 0, -1, 5, -1, 0, -1, 0};

class TBitmapConvolver {
 public:
  void ConvolveBitmap(const TKernel3x3& Kernel, TRgbImage& Image);

 private:
  std::vector<std::uint32_t> original_;  // the picture before, kept between calls
};
