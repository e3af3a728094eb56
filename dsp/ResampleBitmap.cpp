/*
 * Resizes a 0x00RRGGBB image in two separable passes. Prepare turns a source length, a destination
 * length, a filter and a half-width into lists of source indices and normalised weights for each
 * destination pixel, and rebuilds them only when one of those four values changes. ResampleBitmap
 * prepares both axes, runs the horizontal pass from Source into between_ as unrounded doubles,
 * then runs the vertical pass from between_ into Destination.
 */
#include "dsp/ResampleBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

double Channel(std::uint32_t Pixel, int Shift) {
  return static_cast<double>((Pixel >> Shift) & 0xFF);
}

std::uint32_t ChannelByte(double Value, int Shift) {
  const double limited = std::clamp(Value, 0.0, 255.0);
  return static_cast<std::uint32_t>(std::lround(limited)) << Shift;
}

constexpr int Shifts[3] = {16, 8, 0};  // red, green, blue in 0x00RRGGBB

}  // namespace

double TriangleFilter(double X) {
  const double a = std::abs(X);
  return a < 1 ? 1 - a : 0;
}

void TBitmapResampler::Prepare(Axis& axis, int From, int To, TResampleFilter Filter, double Width) {
  // From starts at -1, so the first call always builds; on a match the lists stay and nothing is
  // allocated.
  if (axis.From == From && axis.To == To && axis.Filter == Filter && axis.Width == Width) return;
  axis.From = From;
  axis.To = To;
  axis.Filter = Filter;
  axis.Width = Width;
  axis.First.assign(static_cast<std::size_t>(To), 0);
  axis.Count.assign(static_cast<std::size_t>(To), 0);
  axis.Source.clear();
  axis.Weight.clear();
  const double scale = static_cast<double>(To) / From;
  // Shrinking widens the filter over the source by the ratio.
  const double reach = scale < 1 ? Width / scale : Width;
  // Scaling the distance by the same ratio stretches the filter. Shrinking 4 pixels to 2 with the
  // triangle at Width 1 gives reach 2 and, for pixel 0, centre 0.5. Then j = -1, 0, 1 and 2 weigh
  // 0.25, 0.75, 0.75 and 0.25, which divide by their sum 2 into 0.125, 0.375, 0.375 and 0.125.
  const double squeeze = scale < 1 ? scale : 1;
  for (int i = 0; i < To; ++i) {
    const double centre = (i + 0.5) / scale - 0.5;
    const auto first = axis.Source.size();
    double sum = 0;
    const int left = static_cast<int>(std::floor(centre - reach));
    const int right = static_cast<int>(std::ceil(centre + reach));
    for (int j = left; j <= right; ++j) {
      const double weight = Filter((centre - j) * squeeze);
      if (weight == 0) continue;
      // A pixel beyond an edge is clamped, so the edge pixel takes its weight, perhaps in several
      // entries.
      axis.Source.push_back(std::clamp(j, 0, From - 1));
      axis.Weight.push_back(weight);
      sum += weight;
    }
    if (sum == 0) {  // a filter narrower than the pixel spacing: the nearest pixel
      axis.Source.push_back(std::clamp(static_cast<int>(std::lround(centre)), 0, From - 1));
      axis.Weight.push_back(1);
      sum = 1;
    }
    // Once divided by the sum, the weights add up to 1, so a flat image stays flat.
    for (std::size_t k = first; k < axis.Source.size(); ++k) axis.Weight[k] /= sum;
    axis.First[static_cast<std::size_t>(i)] = static_cast<int>(first);
    axis.Count[static_cast<std::size_t>(i)] = static_cast<int>(axis.Source.size() - first);
  }
}

void TBitmapResampler::ResampleBitmap(const TRgbImage& Source, TRgbImage& Destination,
                                      TResampleFilter Filter, double Width) {
  if (Source.Width <= 0 || Source.Height <= 0 || Destination.Width <= 0 || Destination.Height <= 0)
    return;
  Prepare(rows_, Source.Width, Destination.Width, Filter, Width);
  Prepare(columns_, Source.Height, Destination.Height, Filter, Width);
  const auto width = static_cast<std::size_t>(Destination.Width);
  // resize keeps the capacity, so repeated calls of one size allocate nothing here.
  between_.resize(static_cast<std::size_t>(Source.Height) * width * 3);

  for (int y = 0; y < Source.Height; ++y) {
    double* out = &between_[static_cast<std::size_t>(y) * width * 3];
    for (std::size_t x = 0; x < width; ++x, out += 3) {
      double sum[3] = {0, 0, 0};
      const int first = rows_.First[x];
      for (int k = first; k < first + rows_.Count[x]; ++k) {
        const std::uint32_t pixel = Source.At(rows_.Source[static_cast<std::size_t>(k)], y);
        const double weight = rows_.Weight[static_cast<std::size_t>(k)];
        for (int c = 0; c < 3; ++c) sum[c] += weight * Channel(pixel, Shifts[c]);
      }
      std::copy(sum, sum + 3, out);
    }
  }

  for (int y = 0; y < Destination.Height; ++y) {
    const auto row = static_cast<std::size_t>(y);
    const int first = columns_.First[row];
    for (std::size_t x = 0; x < width; ++x) {
      double sum[3] = {0, 0, 0};
      for (int k = first; k < first + columns_.Count[row]; ++k) {
        const auto from = static_cast<std::size_t>(columns_.Source[static_cast<std::size_t>(k)]);
        const double* in = &between_[(from * width + x) * 3];
        const double weight = columns_.Weight[static_cast<std::size_t>(k)];
        for (int c = 0; c < 3; ++c) sum[c] += weight * in[c];
      }
      // Rounding happens only here, once. The clamp catches sums outside 0..255, which a filter
      // with negative weights can produce.
      Destination.At(static_cast<int>(x), y) =
          ChannelByte(sum[0], 16) | ChannelByte(sum[1], 8) | ChannelByte(sum[2], 0);
    }
  }
}
