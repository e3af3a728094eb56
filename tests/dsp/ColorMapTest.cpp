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

// ColorMap works in double; its colours are those of the extended
// computation for every level on a fine grid over the scale and past its
// ends, on both sides of every whole level (where the zones and the
// brightness step change) and at levels spread over the scale at random.
TEST(ColorMap, SameColoursAsTheExtendedComputation) {
  const auto expectSame = [](double value) {
    std::uint8_t r, g, b, er, eg, eb;
    ColorMap(value, r, g, b);
    ExtendedColorMap(value, er, eg, eb);
    if (r != er || g != eg || b != eb) {
      ADD_FAILURE() << "value " << value << ": " << int{r} << " " << int{g} << " " << int{b}
                    << ", extended " << int{er} << " " << int{eg} << " " << int{eb};
      return false;
    }
    return true;
  };
  bool same = true;
  for (int step = -3 * 64; step <= 32770 * 64 && same; ++step) same = expectSame(step / 64.0);
  const double inf = std::numeric_limits<double>::infinity();
  for (int level = -2; level <= 32770 && same; ++level)
    same = expectSame(std::nextafter(level, -inf)) && expectSame(std::nextafter(level, inf));
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 1'000'000 && same; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    same = expectSame(static_cast<double>(state >> 11) * 0x1p-53 * 33000 - 100);
  }
}
