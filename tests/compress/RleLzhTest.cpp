// The run-length and LZHUF coders: exact run-length byte sequences, and
// LZHUF streams that must survive the adaptive tree's rebuild.

#include "PackTestSupport.h"

#include "settings/compress/TPackCoder.h"

#include <gtest/gtest.h>

using namespace packtest;

TEST(RleCoder, EncodesRunsAndMarkers) {
  const struct {
    std::string in;
    std::string coded;
  } cases[] = {
      {"41 41 41 41", "41 94 04"},
      {"41 41", "41 41"},
      {"41", "41"},
      {"94", "94 00"},
      {"94 94 94", "94 00 94 00 94 00"},
      {"00 00 00", "00 94 03"},  // a leading 00 is no repeat of the initial last byte
      {"41 41 41 94 94", "41 94 03 94 00 94 00"},
      {"41 41 42 42 42", "41 41 42 94 03"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToHex(RunOne(true, TPackMethod::RLE, Hex(c.in))), c.coded) << c.in;
    EXPECT_EQ(ToHex(RunOne(false, TPackMethod::RLE, Hex(c.coded))), c.in) << c.coded;
  }
  EXPECT_EQ(ToHex(RunOne(true, TPackMethod::RLE, std::string(300, 'A'))), "41 94 FF 41 94 2D");
  EXPECT_EQ(RunOne(false, TPackMethod::RLE, Hex("41 94 FF 41 94 2D")), std::string(300, 'A'));
}

TEST(RleCoder, DecodesTokensTheEncoderNeverWrites) {
  // After a run token the byte repeated is the marker itself.
  EXPECT_EQ(ToHex(RunOne(false, TPackMethod::RLE, Hex("41 94 03 94 03"))), "41 41 41 94 94");
  EXPECT_EQ(ToHex(RunOne(false, TPackMethod::RLE, Hex("41 94"))), "41 94");  // cut after a marker
  EXPECT_EQ(ToHex(RunOne(false, TPackMethod::RLE, Hex("94 04"))), "00 00 00");
  EXPECT_EQ(ToHex(RunOne(false, TPackMethod::RLE, Hex("41 94 01"))), "41");
}

TEST(RleCoder, RunsFillPastTheOutputBuffer) {
  // Runs of 254 repeats straddle every 8 KiB turn of the output buffer; the
  // container's checksum proves the sum of what they wrote.
  std::string coded = "B";
  for (int i = 0; i < 70; ++i) coded += Hex(i % 7 == 6 ? "43 94 80" : "41 94 FF");
  std::string expected = "B";
  for (int i = 0; i < 70; ++i) expected += i % 7 == 6 ? std::string(128, 'C') : std::string(255, 'A');
  TPackCoder coder;
  std::string out;
  coder.ExpandString(Container("RLE", static_cast<int32_t>(expected.size()),
                               static_cast<int32_t>(ByteSum(expected)), coded),
                     out);
  EXPECT_EQ(out, expected);
}

TEST(LzhCoder, SpacesBeforeTheFirstByteAreMatched) {
  const std::string spaces(60, ' ');
  const std::string coded = RunOne(true, TPackMethod::LZH, spaces);
  EXPECT_LT(coded.size(), 4u);  // one match into the space-filled window
  EXPECT_EQ(RunOne(false, TPackMethod::LZH, coded, 60), spaces);
}

TEST(LzhCoder, RoundTripsAcrossTheTreeRebuild) {
  // The root's frequency reaches 0x8000 after 32454 symbols; random bytes
  // are nearly all literals, so the tree is rebuilt more than once.
  TPackCoder coder;
  for (const std::string& in :
       {RandomBytes(100000, 7), EnglishText(300000, 3),
        RandomBytes(40000, 9) + std::string(5000, 'x') + EnglishText(40000)}) {
    std::string packed, back;
    coder.CompressString(in, TPackMethod::LZH, packed);
    coder.ExpandString(packed, back);
    EXPECT_EQ(back, in);
  }
}

TEST(LzhCoder, DecoderStopsAtCountWithTheLastMatchWhole) {
  const std::string in = "abcabcabcabcabcabcabcabc";
  const std::string coded = RunOne(true, TPackMethod::LZH, in);
  const std::string cut = RunOne(false, TPackMethod::LZH, coded, 4);
  ASSERT_GE(cut.size(), 4u);
  EXPECT_EQ(cut, in.substr(0, cut.size()));
  EXPECT_GT(cut.size(), 4u);  // "abc" then a match that runs on past 4
}
