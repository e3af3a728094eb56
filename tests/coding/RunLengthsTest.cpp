/*
 * Checks the symbol run lengths: ProtocolV20 and ProtocolV22 share one table and ProtocolV21 has
 * another, with 'X' at 1100 in both. Characters outside the alphabet and non-frame protocols get
 * 0, and AppendSymbolRun throws on them. AppendSymbolRun appends runs whose value alternates with
 * the phase it is given.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "coding/RunLengths.h"

TEST(RunLengths, EverySymbolOfBothAlphabets) {
  const struct {
    char symbol;
    int v20, v21;
  } cases[] = {
      {'0', 80, 80},   {'1', 120, 90},  {'5', 280, 130}, {'9', 440, 170},
      {'A', 480, 180}, {'F', 680, 230}, {'#', 720, 250}, {'X', 1100, 1100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SymbolRunLength(c.symbol, ProtocolV20), c.v20) << c.symbol;
    EXPECT_EQ(SymbolRunLength(c.symbol, ProtocolV22), c.v20) << c.symbol;
    EXPECT_EQ(SymbolRunLength(c.symbol, ProtocolV21), c.v21) << c.symbol;
  }
  // Hex digit k runs 80 + 40k in V20 and 80 + 10k in V21: 'F' is 15, so 680 and 230.
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(RunLengthsV20[k], 80 + 40 * k);
    EXPECT_EQ(RunLengthsV21[k], 80 + 10 * k);
  }
}

TEST(RunLengths, NoRunOutsideAlphabetOrFrameProtocols) {
  for (char c : {'a', 'f', 'G', '$', ' ', '\0'})
    EXPECT_EQ(SymbolRunLength(c, ProtocolV20), 0) << int(c);
  EXPECT_EQ(SymbolRunLength('0', ProtocolMorse), 0);
  EXPECT_EQ(SymbolRunLength('0', ProtocolTestTone), 0);
  ByteArray s{1, 0};
  std::uint8_t phase = 1;
  EXPECT_THROW(AppendSymbolRun(s, 'g', ProtocolV20, phase), std::invalid_argument);
  EXPECT_THROW(AppendSymbolRun(s, '0', ProtocolMorse, phase), std::invalid_argument);
  // The throwing calls leave both the stream and the phase untouched.
  EXPECT_EQ(s, (ByteArray{1, 0}));
  EXPECT_EQ(phase, 1);
}

TEST(RunLengths, RunsAlternateStartingAtZero) {
  ByteArray s;
  std::uint8_t phase = 0;
  for (char c : std::string_view("0#1X")) AppendSymbolRun(s, c, ProtocolV21, phase);
  ASSERT_EQ(s.size(), 80u + 250 + 90 + 1100);
  // The phase flips once per run, so four runs bring it back to 0.
  EXPECT_EQ(phase, 0);
  const struct {
    std::size_t from, to;
    std::uint8_t value;
  } runs[] = {{0, 80, 0}, {80, 330, 1}, {330, 420, 0}, {420, 1520, 1}};
  for (const auto& r : runs)
    for (std::size_t i = r.from; i < r.to; ++i) ASSERT_EQ(s[i], r.value) << i;
}
