// The input spectrum's picture and level: a pure tone lights the waterfall
// column at its bin for every span, silence gives the scale's lowest
// colour, the brightness follows the logarithm of the magnitude and the
// gain, and the level meter shows the larger peak of two buffers every
// second buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/ColorMap.h"
#include "dsp/FillBlackmanWindow.h"
#include "dsp/InputSpectrum.h"
#include "dsp/ToneBurst.h"
#include "tests/support/TestTone.h"

namespace {

// Brightness of a pixel: the sum of its channels.
int Brightness(std::uint32_t pixel) {
  return static_cast<int>((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF));
}

int BrightestRow(const TRgbImage& column) {
  const auto it = std::max_element(column.Pixels.begin(), column.Pixels.end(),
                                   [](auto a, auto b) { return Brightness(a) < Brightness(b); });
  return static_cast<int>(it - column.Pixels.begin());
}

class InputSpectrumTest : public ::testing::Test {
 protected:
  void SetUp() override { FillBlackmanWindow(4096); }

  // Two buffers of a tone, so that both halves of the frame hold it.
  void FeedTone(double hz) {
    spectrum.TakeSamples(TestTone(hz, 8000, 0));
    spectrum.TakeSamples(TestTone(hz, 8000, 2048));
  }

  InputSpectrum spectrum;
};

TEST_F(InputSpectrumTest, BinsPerSpan) {
  const int expected[][2] = {{-1, 409}, {0, 409}, {1, 1024}, {2, 2047}, {3, 2047}, {9, 2047}};
  for (const auto& e : expected) EXPECT_EQ(WaterfallBinCount(e[0]), e[1]) << "span " << e[0];
}

// With the column exactly as high as the waterfall the stretch keeps every
// row, so the tone's bin k shows at row n - k; stretched to another height
// it lands at the same share of the height.
TEST_F(InputSpectrumTest, ToneLightsItsBinInEverySpan) {
  const struct {
    int span, bin;
  } cases[] = {{0, 100}, {0, 400}, {1, 100}, {1, 900}, {2, 100}, {2, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "span " << c.span << " bin " << c.bin);
    FeedTone(c.bin * SpectrumBinHz);
    const int n = WaterfallBinCount(c.span);
    spectrum.MakeColumn(c.span, 50, false, n);
    ASSERT_EQ(spectrum.SpectrumColumn.Height, n);
    ASSERT_EQ(spectrum.StretchedColumn.Height, n);
    EXPECT_EQ(BrightestRow(spectrum.SpectrumColumn), n - c.bin);
    EXPECT_EQ(spectrum.StretchedColumn.Pixels, spectrum.SpectrumColumn.Pixels);
    spectrum.MakeColumn(c.span, 50, true, 300);
    ASSERT_EQ(spectrum.StretchedColumn.Height, 300);
    EXPECT_NEAR(BrightestRow(spectrum.StretchedColumn), (n - c.bin + 0.5) * 300 / n - 0.5, 1.0);
  }
}

TEST_F(InputSpectrumTest, SilenceIsTheLowestColourEverywhere) {
  spectrum.TakeSamples(std::vector<std::int16_t>(2048, 0));
  spectrum.MakeColumn(1, 100, true, 200);
  std::uint8_t r, g, b;
  ColorMap(0, r, g, b);
  for (const TRgbImage* column : {&spectrum.SpectrumColumn, &spectrum.StretchedColumn})
    for (std::uint32_t pixel : column->Pixels) ASSERT_EQ(pixel, RgbPixel(r, g, b));
}

TEST_F(InputSpectrumTest, LevelFollowsLogarithmAndGain) {
  const double m = 999 * 20;  // m / 20 + 1 = 1000, log10 = 3
  EXPECT_NEAR(WaterfallLevel(m, 20), 3000, 1e-9);
  EXPECT_NEAR(WaterfallLevel(m, 100), 15000, 1e-9);
  EXPECT_NEAR(WaterfallLevel(m, 5), 3000, 1e-9);     // gain brought up to 20
  EXPECT_NEAR(WaterfallLevel(m, 500), 15000, 1e-9);  // and down to 100
  EXPECT_EQ(WaterfallLevel(0, 50), 0);
  EXPECT_EQ(WaterfallLevel(1e12, 100), 32767);
  EXPECT_LT(WaterfallLevel(2e6, 100), 32767);  // 50 x 100 x log10(100001) = 25000
}

// The meter is set every second buffer to the larger of the two peaks; the
// buffer between only keeps its own. -32768 counts as 32768, and with the
// receiver off a buffer's peak is 0.
TEST_F(InputSpectrumTest, LevelMeterEverySecondBuffer) {
  const struct {
    int sample;
    bool rxOn;
    std::optional<int> shown;
  } buffers[] = {{100, true, {}},    {300, true, 300},  {50, true, {}},   {-20, true, 50},
                 {-32768, true, {}}, {0, false, 32768}, {700, false, {}}, {0, false, 0}};
  for (const auto& b : buffers) {
    std::vector<std::int16_t> block(2048, 3);
    block[77] = static_cast<std::int16_t>(b.sample);
    if (b.rxOn)
      spectrum.TakeSamples(block);
    else
      spectrum.NoSamples();
    EXPECT_EQ(spectrum.LevelMeterStep(), b.shown) << "sample " << b.sample;
  }
}

// A short buffer moves only the samples it holds; opening the input
// silences both blocks.
TEST_F(InputSpectrumTest, BlocksMoveAndClear) {
  spectrum.TakeSamples(std::vector<std::int16_t>(2048, 5));
  spectrum.TakeSamples(std::vector<std::int16_t>(100, -7));
  EXPECT_EQ(spectrum.RxCur[99], -7);
  EXPECT_EQ(spectrum.RxPrev[99], 5);
  EXPECT_EQ(spectrum.RxCur[100], 5);
  EXPECT_EQ(spectrum.RxPrev[100], 0);
  EXPECT_EQ(spectrum.Peak, 7);
  spectrum.ClearBlocks();
  EXPECT_TRUE(
      std::all_of(spectrum.RxCur.begin(), spectrum.RxCur.end(), [](double v) { return v == 0; }));
  EXPECT_TRUE(
      std::all_of(spectrum.RxPrev.begin(), spectrum.RxPrev.end(), [](double v) { return v == 0; }));
}

// The audible signals' tone: its length, soft ends and frequency.
TEST(ToneBurst, FadedToneOfItsFrequency) {
  std::vector<std::int16_t> tone(4800);
  ToneBurst(1500, 10000, tone);
  EXPECT_EQ(tone.front(), 0);
  EXPECT_LE(std::abs(tone.back()), 5);
  EXPECT_LE(std::abs(tone[10]), 150);  // still fading in
  int crossings = 0;
  for (std::size_t i = 1; i < tone.size(); ++i)
    if ((tone[i - 1] < 0) != (tone[i] < 0)) ++crossings;
  EXPECT_NEAR(crossings, 2 * 1500 / 10, 2);  // two per cycle over 100 ms
  const auto [lo, hi] = std::minmax_element(tone.begin(), tone.end());
  EXPECT_NEAR(*hi, 10000, 5);
  EXPECT_NEAR(*lo, -10000, 5);
}

}  // namespace
