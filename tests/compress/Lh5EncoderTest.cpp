// The LH5 encoder: exact streams where they are short enough to write by
// hand, its choice of items, and the code construction of its block writer.

#include "Lh5TestStreams.h"

#include "settings/compress/Lh5BlockWriter.h"
#include "settings/compress/TPackCoder.h"

#include <gtest/gtest.h>

using namespace packtest;

namespace {

std::string Encode(const std::string& in) { return RunOne(true, TPackMethod::LH5, in); }

std::vector<TLh5Item> Items(const std::string& in) { return ReadLh5Items(Encode(in), in.size()); }

}  // namespace

TEST(Lh5Encoder, TwentyOneEqualBytesAreOneLiteralAndOneMatch) {
  std::vector<int> c(274, 0);
  c['A'] = 1;
  c[273] = 1;  // a 20-byte match
  TBitWriter w;
  PutLh5Block(w, {{0, 0, 1, 1}, {}}, {c, {}}, {{}, 0}, {Literal('A'), Match(20, 1)});
  EXPECT_EQ(ToHex(Encode(std::string(21, 'A'))), ToHex(w.Bytes()));
}

TEST(Lh5Encoder, EmptyInputWritesNothing) { EXPECT_EQ(Encode(""), ""); }

TEST(Lh5Encoder, LongRunsUseMatchesOfAtMost256Bytes) {
  const auto items = Items(std::string(1000, 'A'));
  const std::vector<TLh5Item> expected = {Literal('A'), Match(256, 1), Match(256, 1), Match(256, 1),
                                          Match(231, 1)};
  EXPECT_EQ(items, expected);
}

TEST(Lh5Encoder, FullLengthMatchesReferToTheNewestCopy) {
  // Once a 256-byte string recurs, the newer leaf replaces the older one:
  // the third copy is found 300 bytes back, not 600.
  const std::string x = RandomBytes(300, 4);
  size_t at = 0;
  for (const auto& item : Items(x + x + x)) {
    if (at >= 600) {
      EXPECT_EQ(item, (TLh5Item{item.Symbol, 299})) << "at " << at;
    }
    at += item.Symbol >= 256 ? item.Symbol - 253 : 1;
  }
}

TEST(Lh5Encoder, LiteralWhenTheNextMatchIsLonger) {
  // At "abcde" the match "abc" is passed over for "bcde" one byte later.
  const std::vector<TLh5Item> longer = {Literal('b'), Literal('c'), Literal('d'), Literal('e'),
                                        Literal('a'), Literal('b'), Literal('c'), Literal('X'),
                                        Literal('a'), Match(4, 9),  Literal('Q')};
  EXPECT_EQ(Items("bcdeabcXabcdeQ"), longer);
  // A 3-byte match is sent when the next one is not longer.
  const std::vector<TLh5Item> three = {Literal('a'), Literal('b'), Literal('c'),
                                       Literal('X'), Match(3, 4),  Literal('Y')};
  EXPECT_EQ(Items("abcXabcY"), three);
}

TEST(Lh5Encoder, NoMatchReachesBeforeTheFirstByte) {
  const std::string in = std::string(300, ' ') + "x" + EnglishText(2000);
  size_t at = 0;
  for (const auto& item : Items(in)) {
    if (item.Symbol >= 256) {
      EXPECT_LE(item.Position + 1, at) << "match at " << at;
      at += item.Symbol - 253;
    } else {
      ++at;
    }
  }
  EXPECT_EQ(at, in.size());
}

TEST(Lh5Encoder, MatchesReachAcrossTheSlide) {
  // Four copies of 6000 random bytes: the buffer slides at 7936 and 16128
  // input bytes, and the copies must still be found 6000 bytes back.
  const std::string block = RandomBytes(6000, 21);
  const std::string in = block + block + block + block;
  size_t at = 0;
  size_t literalsLater = 0;
  size_t matchedAt6000 = 0;
  for (const auto& item : Items(in)) {
    const size_t len = item.Symbol >= 256 ? item.Symbol - 253 : 1;
    if (item.Symbol < 256 && at >= 6000) ++literalsLater;
    if (item.Symbol >= 256 && item.Position == 5999) matchedAt6000 += len;
    at += len;
  }
  EXPECT_LT(literalsLater, 10u);
  EXPECT_GT(matchedAt6000, 17950u);
  std::string back;
  TPackCoder coder;
  std::string packed;
  coder.CompressString(in, TPackMethod::LH5, packed);
  coder.ExpandString(packed, back);
  EXPECT_EQ(back, in);
}

TEST(Lh5Encoder, FullBuffersStartNewBlocks) {
  // Random bytes are literals: the buffer of 16360 bytes holds about 14500
  // of them, so 40000 bytes need three blocks.
  const std::string in = RandomBytes(40000, 8);
  const std::string coded = Encode(in);
  size_t blocks = 0;
  ReadLh5Items(coded, in.size(), &blocks);
  EXPECT_EQ(blocks, 3u);
  TPackCoder coder;
  std::string packed, back;
  coder.CompressString(in, TPackMethod::LH5, packed);
  coder.ExpandString(packed, back);
  EXPECT_EQ(back, in);
}

// Items handed straight to the block writer, which starts a new block each
// time its buffer fills, as it does for the encoder.
class Lh5BlockWriterTest : public ::testing::Test {
 protected:
  void Literals(const std::string& bytes) {
    for (unsigned char c : bytes) Writer.Lh5Output(c, 0);
  }
  // The last block and the bits that complete its byte, as the encoder ends.
  std::string Finish() {
    Writer.Lh5SendBlock();
    Writer.Lh5PutBits(7, 0);
    Engine.Flush();
    return Out.Data();
  }

  // Literal groups take 9 bytes: the buffer holds 1818 of them.
  static constexpr size_t LiteralsPerBlock = 8 * 1818;

  TMemoryStream In, Out;
  TCoderEngine Engine{Out, In, 0, 0, false, false, {}};
  TLh5BlockWriter Writer{Engine};
};

TEST_F(Lh5BlockWriterTest, CodeLengthCountsRunOnFromBlockToBlock) {
  // The second block's T code is built from the counts of both blocks: a
  // zero run of 20 or more twice, length 1 three times, length 2 once and
  // length 3 twice. Its own counts alone would give the T lengths 0 0 1 1.
  std::string first;
  while (first.size() < LiteralsPerBlock) first += "abccdddd";
  Literals(first + "ab");
  std::vector<int> c1(101, 0);
  c1['a'] = c1['b'] = 3;
  c1['c'] = 2;
  c1['d'] = 1;
  std::vector<int> c2(99, 0);
  c2['a'] = c2['b'] = 1;
  std::vector<TLh5Item> items1;
  for (char c : first) items1.push_back(Literal(c));
  TBitWriter w;
  PutLh5Block(w, {{0, 0, 3, 3, 2, 1}, {}}, {c1, {}}, {{}, 0}, items1);
  PutLh5Block(w, {{0, 0, 2, 1, 3, 3}, {}}, {c2, {}}, {{}, 0}, {Literal('a'), Literal('b')});
  EXPECT_EQ(ToHex(Finish()), ToHex(w.Bytes()));
}

TEST_F(Lh5BlockWriterTest, CodeLengthCountThatWrapsKeepsItsSymbol) {
  // Blocks that use all 256 bytes about equally give each byte length 8:
  // after 256 such blocks the 16-bit count of that length is round to 0,
  // yet the last block still uses it.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string in;
  while (in.size() < 255 * LiteralsPerBlock) in += all;
  in.resize(255 * LiteralsPerBlock);
  in += all;
  Literals(in);
  const std::string coded = Finish();
  EXPECT_EQ(RunOne(false, TPackMethod::LH5, coded, static_cast<int32_t>(in.size())), in);
}

class Lh5MakeTreeTest : public ::testing::Test {
 protected:
  TMemoryStream In, Out;
  TCoderEngine Engine{Out, In, 0, 0, false, false, {}};
  TLh5BlockWriter Writer{Engine};
};

TEST_F(Lh5MakeTreeTest, CanonicalLengthsAndCodes) {
  std::array<uint16_t, 7> freq = {1, 1, 2, 4};
  std::array<uint8_t, 4> len{};
  std::array<uint16_t, 4> code{};
  EXPECT_GE(Writer.Lh5MakeTree(4, freq.data(), len.data(), code.data()), 4);
  EXPECT_EQ(len, (std::array<uint8_t, 4>{3, 3, 2, 1}));
  EXPECT_EQ(code, (std::array<uint16_t, 4>{0xC000, 0xE000, 0x8000, 0x0000}));  // 110 111 10 0

  std::array<uint16_t, 7> pair = {0, 9, 0, 5};
  std::array<uint8_t, 4> len3{};
  std::array<uint16_t, 4> code3{};
  Writer.Lh5MakeTree(4, pair.data(), len3.data(), code3.data());
  EXPECT_EQ(len3, (std::array<uint8_t, 4>{0, 1, 0, 1}));
  EXPECT_EQ(code3[1], 0x0000);  // the lower symbol gets 0
  EXPECT_EQ(code3[3], 0x8000);

  std::array<uint16_t, 5> single = {0, 0, 7};
  std::array<uint8_t, 3> len4{};
  std::array<uint16_t, 3> code4{};
  EXPECT_EQ(Writer.Lh5MakeTree(3, single.data(), len4.data(), code4.data()), 2);
  EXPECT_EQ(len4, (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(Lh5MakeTreeTest, SkewedFrequenciesAreCutTo16BitsAndStayComplete) {
  // Fibonacci frequencies would give a tree 21 levels deep.
  constexpr int n = 22;
  std::array<uint16_t, 2 * n - 1> freq{};
  freq[0] = freq[1] = 1;
  for (int i = 2; i < n; ++i) freq[i] = static_cast<uint16_t>(freq[i - 1] + freq[i - 2]);
  std::array<uint8_t, n> len{};
  std::array<uint16_t, n> code{};
  Writer.Lh5MakeTree(n, freq.data(), len.data(), code.data());
  uint32_t kraft = 0;
  for (int s = 0; s < n; ++s) {
    EXPECT_GE(len[s], 1);
    EXPECT_LE(len[s], 16);
    kraft += 1u << (16 - len[s]);
  }
  EXPECT_EQ(kraft, 0x10000u);
  EXPECT_EQ(len[0], 16);
  EXPECT_EQ(len[n - 1], 1);
}
