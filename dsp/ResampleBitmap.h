#pragma once

// A two-pass filtered resize of one image into the size of another: every
// destination pixel is the weighted mean of the source pixels under the
// filter, centred where the destination pixel's centre falls on the
// source; when the image shrinks, the filter is widened by the ratio so
// that every source pixel counts. Rows are resized first, then columns;
// pixels beyond an edge repeat the edge pixel. The waterfall stretches each
// spectrum column (up to 2047 bins) to the display's height with the
// "Triangle" filter.
//
// The weights are kept between calls of the same sizes and filter, so that
// resizing one column per input buffer allocates nothing.

#include <vector>

#include "dsp/RgbImage.h"

// A filter's weight at a distance of X source pixels (scale 1).
using TResampleFilter = double (*)(double X);

// The "Triangle" filter: 1 - |X| for |X| < 1, else 0.
double TriangleFilter(double X);
// Its half-width, source pixels.
inline constexpr double TriangleFilterWidth = 1.0;

class TBitmapResampler {
 public:
  // Resizes Source into Destination, whose size is kept. Width is the
  // filter's half-width in source pixels at scale 1. An empty source or
  // destination leaves Destination as it is.
  void ResampleBitmap(const TRgbImage& Source, TRgbImage& Destination, TResampleFilter Filter,
                      double Width);

 private:
  // The contributions to each destination pixel along one axis.
  struct Axis {
    int From = -1;
    int To = -1;
    TResampleFilter Filter = nullptr;
    double Width = 0;
    std::vector<int> First;   // per destination pixel: its first entry below
    std::vector<int> Count;   // and the number of its entries
    std::vector<int> Source;  // per entry: the source pixel
    std::vector<double> Weight;
  };
  static void Prepare(Axis& axis, int From, int To, TResampleFilter Filter, double Width);

  Axis rows_;     // along a row: the horizontal pass
  Axis columns_;  // along a column: the vertical pass
  // After the horizontal pass: the source's rows at the destination's
  // width, three channels per pixel.
  std::vector<double> between_;
};
