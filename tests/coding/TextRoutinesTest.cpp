/*
 * Tests the text helpers. HexToInt reads uppercase hex digits until the first other character and
 * keeps only the last 64 bits. BytesToHex and HexToBytes convert both ways, with HexToBytes
 * dropping an odd last character. ReplaceText replaces the first match or every match.
 */
#include "coding/TextRoutines.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace std::string_literals;

TEST(HexToInt, ReadsUppercaseDigitsUpToTheFirstOtherCharacter) {
  const struct {
    std::string text;
    std::int64_t value;
  } cases[] = {
      {"1F", 31},
      {"1f", 1},  // the small letter ends the reading
      {"", 0},
      {"#5", 0},
      {"DD", 221},
      {"7FFFFFFFFFFFFFFF", INT64_MAX},
      {"FFFFFFFFFFFFFFFF", -1},
      {"1FFFFFFFFFFFFFFFF", -1},  // the seventeenth digit shifts the first out
      {"0123456789ABCDEFG1", 0x0123456789ABCDEF},
  };
  // Each digit shifts the value left 4 bits, so the 17-digit "1FFF…" drops its leading 1 and
  // leaves all ones, which is -1; in "…EFG1" the G stops the reading before the final 1.
  for (const auto& c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(HexBytes, ConvertBothWaysAndIgnoreAnOddLastCharacter) {
  EXPECT_EQ(BytesToHex("\x0A\xFF"s), "0AFF");
  EXPECT_EQ(BytesToHex(""), "");
  EXPECT_EQ(HexToBytes("414"), "A");
  EXPECT_EQ(HexToBytes(""), "");
  EXPECT_EQ(HexToBytes("1G"), "\x01"s);  // each pair read by HexToInt alone

  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  // Round trip over all 256 byte values, with only uppercase digits in the output.
  EXPECT_EQ(HexToBytes(BytesToHex(every)), every);
  EXPECT_EQ(BytesToHex(every).find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(ReplaceText, ReplacesTheFirstOccurrenceOrEveryOne) {
  EXPECT_EQ(ReplaceText("A012345B012345", "012345", "$", true), "A$B012345");
  EXPECT_EQ(ReplaceText("ABC", "X", "$", true), "ABC");
  EXPECT_EQ(ReplaceText("ABC", "", "$", true), "ABC");
  EXPECT_EQ(ReplaceText("A012345B012345", "012345", "$", false), "A$B$");
  // Restarting at the beginning also finds occurrences made by a replacement.
  EXPECT_EQ(ReplaceText("aaaa", "aa", "a", false), "a");
  // In replace-all mode, a replacement that contains the searched text is refused with
  // std::invalid_argument, since restarting from the beginning would find it again.
  EXPECT_THROW(ReplaceText("ab", "a", "aa", false), std::invalid_argument);
}
