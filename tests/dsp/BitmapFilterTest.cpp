// The waterfall column's image filters on small fixed pictures: the
// "Triangle" resize stretching and squeezing, and the 3 x 3 sharpening with
// its wrap-around edges.

#include <gtest/gtest.h>

#include <vector>

#include "dsp/ConvolveBitmap.h"
#include "dsp/ResampleBitmap.h"

namespace {

TRgbImage Image(int w, int h, const std::vector<std::uint32_t>& pixels) {
  TRgbImage image;
  image.SetSize(w, h);
  image.Pixels = pixels;
  return image;
}

std::uint32_t Grey(int v) { return RgbPixel(v, v, v); }

std::vector<std::uint32_t> Greys(std::initializer_list<int> values) {
  std::vector<std::uint32_t> pixels;
  for (int v : values) pixels.push_back(Grey(v));
  return pixels;
}

TRgbImage Resampled(const TRgbImage& source, int w, int h) {
  TRgbImage out;
  out.SetSize(w, h);
  TBitmapResampler resampler;
  resampler.ResampleBitmap(source, out, TriangleFilter, TriangleFilterWidth);
  return out;
}

TEST(ResampleBitmap, TriangleFilterShape) {
  EXPECT_EQ(TriangleFilter(0), 1);
  EXPECT_EQ(TriangleFilter(0.25), 0.75);
  EXPECT_EQ(TriangleFilter(-0.75), 0.25);
  EXPECT_EQ(TriangleFilter(1), 0);
  EXPECT_EQ(TriangleFilter(-3), 0);
}

// Columns as the waterfall resizes them, one pixel wide. Stretching 2 to 4
// weights the two pixels by the distance of each new centre (-0.25, 0.25,
// 0.75, 1.25 on the source), the edges repeating; squeezing 4 to 2 widens
// the triangle to two source pixels each side (weights 1, 3, 3, 1 of 8).
TEST(ResampleBitmap, ColumnsStretchedAndSqueezed) {
  const struct {
    std::vector<std::uint32_t> source;
    int height;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {Greys({0, 200}), 4, Greys({0, 50, 150, 200})},
      {Greys({0, 80, 160, 240}), 2, Greys({50, 190})},
      {Greys({7, 99, 3}), 3, Greys({7, 99, 3})},  // same size: unchanged
      {Greys({90}), 3, Greys({90, 90, 90})},
      {Greys({10, 20, 30, 40}), 1, Greys({25})},
  };
  for (const auto& c : cases) {
    const TRgbImage source = Image(1, static_cast<int>(c.source.size()), c.source);
    EXPECT_EQ(Resampled(source, 1, c.height).Pixels, c.expected)
        << c.source.size() << " -> " << c.height;
  }
}

// The channels are filtered apart; both passes act on a picture that
// changes both ways.
TEST(ResampleBitmap, ChannelsAndBothAxes) {
  const TRgbImage source = Image(2, 1, {RgbPixel(0, 200, 40), RgbPixel(200, 0, 40)});
  EXPECT_EQ(Resampled(source, 4, 1).Pixels,
            (std::vector<std::uint32_t>{RgbPixel(0, 200, 40), RgbPixel(50, 150, 40),
                                        RgbPixel(150, 50, 40), RgbPixel(200, 0, 40)}));
  const TRgbImage square = Image(2, 2, Greys({0, 200, 200, 0}));
  EXPECT_EQ(Resampled(square, 4, 4).Pixels,
            Greys({0, 50, 150, 200, 50, 75, 125, 150, 150, 125, 75, 50, 200, 150, 50, 0}));
}

// The weights kept for one pair of sizes are replaced when the sizes
// change, as the waterfall's span and height do.
TEST(ResampleBitmap, OneResamplerForChangingSizes) {
  TBitmapResampler resampler;
  TRgbImage out;
  out.SetSize(1, 4);
  resampler.ResampleBitmap(Image(1, 2, Greys({0, 200})), out, TriangleFilter, 1);
  EXPECT_EQ(out.Pixels, Greys({0, 50, 150, 200}));
  out.SetSize(1, 2);
  resampler.ResampleBitmap(Image(1, 4, Greys({0, 80, 160, 240})), out, TriangleFilter, 1);
  EXPECT_EQ(out.Pixels, Greys({50, 190}));
  TRgbImage empty;
  resampler.ResampleBitmap(empty, out, TriangleFilter, 1);  // nothing to resize
  EXPECT_EQ(out.Pixels, Greys({50, 190}));
}

TRgbImage Sharpened(TRgbImage image) {
  TBitmapConvolver convolver;
  convolver.ConvolveBitmap(SharpenKernel, image);
  return image;
}

// In a one-pixel-wide column the left and right neighbours are the pixel
// itself, so each pixel becomes 3p - above - below; the top row's "above"
// is the bottom row. Results are limited to 0..255.
TEST(ConvolveBitmap, SharpensAColumnWrappingAround) {
  EXPECT_EQ(Sharpened(Image(1, 3, Greys({100, 50, 60}))).Pixels, Greys({190, 0, 30}));
  EXPECT_EQ(Sharpened(Image(1, 4, Greys({90, 90, 90, 90}))).Pixels, Greys({90, 90, 90, 90}));
  const TRgbImage colour =
      Image(1, 3, {RgbPixel(100, 10, 0), RgbPixel(50, 10, 255), RgbPixel(60, 10, 0)});
  EXPECT_EQ(Sharpened(colour).Pixels,
            (std::vector<std::uint32_t>{RgbPixel(190, 10, 0), RgbPixel(0, 10, 255),
                                        RgbPixel(30, 10, 0)}));
}

// A bright top-left pixel darkens its neighbours across both wrapped edges
// (the bottom-left and the top-right pixel), as it does its direct ones;
// pixels it does not touch keep their value. Every result comes from the
// picture as it was, not from pixels already sharpened.
TEST(ConvolveBitmap, SharpensAPictureAcrossItsEdges) {
  const TRgbImage image = Image(3, 3, Greys({150, 100, 100, 100, 100, 100, 100, 100, 100}));
  EXPECT_EQ(Sharpened(image).Pixels, Greys({255, 50, 50, 50, 100, 100, 50, 100, 100}));
}

}  // namespace
