#include "dsp/ConvolveBitmap.h"

#include <algorithm>

namespace {

// (Index + Step) within 0..Size - 1, wrapping around.
int Wrap(int Index, int Step, int Size) { return ((Index + Step) % Size + Size) % Size; }

}  // namespace

void TBitmapConvolver::ConvolveBitmap(const TKernel3x3& Kernel, TRgbImage& Image) {
  if (Image.Width <= 0 || Image.Height <= 0) return;
  original_.assign(Image.Pixels.begin(), Image.Pixels.end());
  const auto at = [&](int x, int y) {
    return original_[static_cast<std::size_t>(y) * static_cast<std::size_t>(Image.Width) +
                     static_cast<std::size_t>(x)];
  };
  for (int y = 0; y < Image.Height; ++y) {
    for (int x = 0; x < Image.Width; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = -1; dy <= 1; ++dy) {
        const int row = Wrap(y, dy, Image.Height);
        for (int dx = -1; dx <= 1; ++dx) {
          const int weight = Kernel[static_cast<std::size_t>((dy + 1) * 3 + dx + 1)];
          if (weight == 0) continue;
          const std::uint32_t pixel = at(Wrap(x, dx, Image.Width), row);
          sum[0] += weight * static_cast<int>((pixel >> 16) & 0xFF);
          sum[1] += weight * static_cast<int>((pixel >> 8) & 0xFF);
          sum[2] += weight * static_cast<int>(pixel & 0xFF);
        }
      }
      Image.At(x, y) = RgbPixel(static_cast<std::uint8_t>(std::clamp(sum[0], 0, 255)),
                                static_cast<std::uint8_t>(std::clamp(sum[1], 0, 255)),
                                static_cast<std::uint8_t>(std::clamp(sum[2], 0, 255)));
    }
  }
}
