#include "coding/MorseCode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The stream as (key, samples) runs, which is how timing faults show.
using Runs = std::vector<std::pair<int, std::size_t>>;

Runs RunsOf(const ByteArray& stream) {
  Runs runs;
  for (std::uint8_t key : stream) {
    if (runs.empty() || runs.back().first != key) runs.emplace_back(key, 0);
    ++runs.back().second;
  }
  return runs;
}

Runs Keying(std::string_view text) {
  ByteArray stream{9, 9, 9};  // leftovers of an earlier call must go
  BuildMorseStream(text, stream);
  return RunsOf(stream);
}

constexpr std::size_t U = MorseUnitSamples;

}  // namespace

TEST(MorseCode, Codes) {
  const std::pair<char, std::string_view> cases[] = {
      {'e', "0"},       {'\xE5', "0"},    {'q', "1101"},   {'\xF9', "1101"},  // щ
      {'\xF7', "1110"}, {'\xFF', "0101"}, {'0', "11111"},  {'5', "00000"},
      {'.', "000000"},  {';', "10101"},   {'"', "010010"}, {'@', "011010"},
      {'(', "101101"},  {')', "101101"},  {' ', ""},       {'\xFA', ""},  // ъ
      {'\xB8', ""},     {'E', ""},        {'\xC5', ""},    {'\'', ""},  // ё, capitals, apostrophe
  };
  for (const auto& [ch, code] : cases)
    EXPECT_EQ(MorseCodeOf(ch), code) << static_cast<int>(static_cast<unsigned char>(ch));
}

TEST(MorseCode, StreamTiming) {
  const Runs e = {{1, U}, {0, 4 * U}};
  const Runs eSpaceE = {{1, U}, {0, 4 * U + 10 * U}, {1, U}, {0, 4 * U}};
  const Runs bracket = {{1, 3 * U}, {0, U}, {1, U}, {0, U}, {1, 3 * U}, {0, U},
                        {1, 3 * U}, {0, U}, {1, U}, {0, U}, {1, 3 * U}, {0, 4 * U}};
  const struct {
    std::string text;
    Runs runs;
  } cases[] = {
      {"", {}},
      {"e", e},
      {"E", e},
      {"\xC5", e},  // Cyrillic Е
      {"\xE5", e},  // Cyrillic е
      {" ", {{0, 10 * U}}},
      {"e e", eSpaceE},
      {"e\xFA"
       "e",
       eSpaceE},  // ъ has no code and spaces like a blank
      {"ee", {{1, U}, {0, 4 * U}, {1, U}, {0, 4 * U}}},
      {"(", bracket},
      {")", bracket},
      {"Z", {{1, 3 * U}, {0, U}, {1, 3 * U}, {0, U}, {1, U}, {0, U}, {1, U}, {0, 4 * U}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Keying(c.text), c.runs) << '"' << c.text << '"';
}

// A character is still keyed while the stream holds no more than the limit;
// the first one that starts beyond it, and every one after, is dropped.
TEST(MorseCode, StreamIsCutOnceItPassesTheLimit) {
  const struct {
    std::string text;
    std::size_t samples;
  } cases[] = {
      {std::string(100, '0'), 51 * 23 * U},  // "0" is 23 units; 50 fit, the 51st passes
      {std::string(114, ' ') + "et" + "ee", (1152 + 5) * U},  // exactly at the limit: one more
  };
  ASSERT_EQ(1152 * U, MorseStreamLimit);
  for (const auto& c : cases) {
    ByteArray stream;
    BuildMorseStream(c.text, stream);
    EXPECT_EQ(stream.size(), c.samples);
    EXPECT_EQ(stream.back(), 0);
  }
}
