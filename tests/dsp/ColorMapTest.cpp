#include "dsp/ColorMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ColorCase {
  double value;
  int r, g, b;
};

// Zone centres and edges, the brightness step at 12000, a half that rounds to
// even (22000: 127.5 -> 128) and values off the scale.
TEST(ColorMap, KnownColours) {
  const ColorCase cases[] = {
      {0, 26, 0, 26},
      {5000, 37, 0, 100},
      {8000, 0, 0, 145},
      {11999, 0, 136, 204},
      {12000, 0, 170, 255},
      {16000, 0, 255, 170},
      {22000, 128, 255, 0},
      {30000, 255, 64, 0},
      {32767, 255, 0, 0},
      {32767.5, 0, 0, 0},
      {40000, 0, 0, 0},
      {-5, 0, 0, 0},
      {-0.5, 0, 0, 0},
      {1e300, 0, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0},
  };
  for (const ColorCase& c : cases) {
    std::uint8_t r = 1, g = 1, b = 1;
    ColorMap(c.value, r, g, b);
    EXPECT_EQ(r, c.r) << "value " << c.value;
    EXPECT_EQ(g, c.g) << "value " << c.value;
    EXPECT_EQ(b, c.b) << "value " << c.value;
  }
}

}  // namespace
