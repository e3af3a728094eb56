/*
 * Tests the global ReedSolomon coder over GF(256) with the reducing polynomial 0x11D. A codeword
 * holds RsParityBytes parity bytes followed by the RsDataBytes data bytes. The helpers redo the
 * field arithmetic without the coder's tables, and treat a word as a codeword when its polynomial
 * vanishes at 2^1..2^RsParityBytes. ClearBuffers is called before each Encode and each Decode.
 * Decode returns the number of bytes it corrected, or -1 with the input copied out unchanged; it
 * also works when input and output are the same buffer.
 */
#include "coding/TReedSolomon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Word = std::array<std::uint8_t, RsCodewordBytes>;
using Block = std::array<std::uint8_t, RsDataBytes>;

// Field arithmetic done the slow way (shift and reduce by 0x11D), so that the
// coder's tables are checked against something that does not share them.
std::uint8_t SlowMul(std::uint8_t a, std::uint8_t b) {
  // Shift-and-add multiply: x is a times x^k, reduced whenever bit 8 is set. Example:
  // SlowMul(0x80, 2) skips bit 0, then x becomes 0x100, which reduces to 0x1D, and that value is
  // added for bit 1.
  unsigned product = 0;
  for (unsigned x = a; b != 0; b >>= 1, x <<= 1) {
    if (x & 0x100) x ^= 0x11D;
    if (b & 1) product ^= x;
  }
  return static_cast<std::uint8_t>(product);
}

// Evaluates the word by Horner's rule, taking w[j] as the coefficient of x^j and starting from the
// highest index, at each root 2, 4, 8, and so on; any nonzero result means the word is not a
// codeword.
bool IsCodeword(const Word& w) {
  std::uint8_t root = 1;
  for (int i = 1; i <= RsParityBytes; ++i) {
    root = SlowMul(root, 2);
    std::uint8_t sum = 0;
    for (int j = RsCodewordBytes - 1; j >= 0; --j) sum = SlowMul(sum, root) ^ w[j];
    if (sum != 0) return false;
  }
  return true;
}

Block RandomBlock(std::mt19937& rng) {
  Block b;
  for (auto& v : b) v = static_cast<std::uint8_t>(rng());
  return b;
}

// Encode must report that it consumed RsDataBytes bytes.
Word EncodeBlock(const Block& data) {
  Word w;
  ReedSolomon.ClearBuffers();
  EXPECT_EQ(ReedSolomon.Encode(data.data(), w.data()), RsDataBytes);
  return w;
}

int DecodeWord(const Word& received, Word& out) {
  // The 0xAA fill shows whether Decode wrote every output byte, for example the zero word or the
  // unchanged copy on failure.
  out.fill(0xAA);
  ReedSolomon.ClearBuffers();
  return ReedSolomon.Decode(received.data(), out.data());
}

// Changes `count` distinct bytes of the word to other values.
Word Corrupt(Word w, int count, std::mt19937& rng, int first = 0, int last = RsCodewordBytes - 1) {
  // Positions are shuffled from [first, last] and the first count are taken, so no byte is hit
  // twice; count must not exceed last - first + 1. XOR with 1..255 always changes the byte.
  std::vector<int> positions(last - first + 1);
  std::iota(positions.begin(), positions.end(), first);
  std::shuffle(positions.begin(), positions.end(), rng);
  for (int k = 0; k < count; ++k) w[positions[k]] ^= static_cast<std::uint8_t>(1 + rng() % 255);
  return w;
}

// Number of byte positions where the two words differ.
int Distance(const Word& a, const Word& b) {
  int d = 0;
  for (int j = 0; j < RsCodewordBytes; ++j) d += a[j] != b[j];
  return d;
}

}  // namespace

// Each polynomial of the table must be primitive: x has order 2^m - 1 modulo it.
TEST(TReedSolomon, PrimitivePolyTableHoldsPrimitivePolynomials) {
  for (int m = 2; m <= 16; ++m) {
    std::uint8_t coefficients[17];
    TReedSolomon::LoadPrimitivePoly(coefficients, m);
    unsigned poly = 0;
    // Coefficient i becomes bit i; bit m must be set for a degree-m polynomial.
    for (int i = 0; i <= m; ++i) poly |= unsigned{coefficients[i]} << i;
    ASSERT_EQ(poly >> m, 1u) << "m = " << m;
    const unsigned order = (1u << m) - 1;
    unsigned power = 1;
    unsigned steps = 0;
    // Multiplies by x modulo poly until it gets back to 1. For m = 2 (poly 0b111): 1 → 2 → 3 → 1,
    // which is 3 steps, equal to 2^2 - 1. The steps <= order guard stops the loop when the order
    // is wrong.
    do {
      power <<= 1;
      if (power >> m) power ^= poly;
      ++steps;
    } while (power != 1 && steps <= order);
    EXPECT_EQ(steps, order) << "m = " << m;
  }
}

TEST(TReedSolomon, ZeroDataGivesZeroWord) {
  const Word w = EncodeBlock(Block{});
  EXPECT_EQ(w, Word{});
  Word out;
  // Zero data gives the zero word, and decoding it reports no errors while still writing zeros
  // over the fill.
  EXPECT_EQ(DecodeWord(w, out), 0);
  EXPECT_EQ(out, Word{});
}

TEST(TReedSolomon, EncodingGivesSystematicCodewords) {
  std::mt19937 rng(1);
  for (int trial = 0; trial < 20; ++trial) {
    const Block data = RandomBlock(rng);
    const Word w = EncodeBlock(data);
    // Systematic: the data sits unchanged after the parity bytes.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), w.begin() + RsParityBytes));
    EXPECT_TRUE(IsCodeword(w));
    Word out;
    EXPECT_EQ(DecodeWord(w, out), 0);
    EXPECT_EQ(out, w);
  }
}

TEST(TReedSolomon, CorrectsUpTo16ErrorsAnywhere) {
  std::mt19937 rng(2);
  for (int errors = 1; errors <= RsMaxErrors; ++errors) {
    for (int trial = 0; trial < 40; ++trial) {
      const Word sent = EncodeBlock(RandomBlock(rng));
      const Word received = Corrupt(sent, errors, rng);
      Word out;
      // The count returned must equal the number of bytes corrupted.
      ASSERT_EQ(DecodeWord(received, out), errors) << "trial " << trial;
      ASSERT_EQ(out, sent) << errors << " errors, trial " << trial;
    }
  }
}

TEST(TReedSolomon, CorrectsErrorsAtTheEdgesAndInTheParity) {
  std::mt19937 rng(3);
  const Word sent = EncodeBlock(RandomBlock(rng));
  const struct {
    int first, last, count;
  } cases[] = {
      {0, 0, 1},                                          // the x^0 byte
      {254, 254, 1},                                      // the last data byte
      {0, RsParityBytes - 1, RsMaxErrors},                // parity only
      {RsParityBytes, RsCodewordBytes - 1, RsMaxErrors},  // data only
      {0, 15, 16},
      {239, 254, 16},
  };
  for (const auto& c : cases) {
    const Word received = Corrupt(sent, c.count, rng, c.first, c.last);
    Word out;
    EXPECT_EQ(DecodeWord(received, out), c.count) << c.first << ".." << c.last;
    EXPECT_EQ(out, sent) << c.first << ".." << c.last;
  }
}

TEST(TReedSolomon, DecodesInPlace) {
  std::mt19937 rng(4);
  const Word sent = EncodeBlock(RandomBlock(rng));
  Word word = Corrupt(sent, 9, rng);
  ReedSolomon.ClearBuffers();
  // The same pointer is passed as both input and output.
  EXPECT_EQ(ReedSolomon.Decode(word.data(), word.data()), 9);
  EXPECT_EQ(word, sent);
}

// Beyond 16 errors the word must come back untouched with -1. The only
// allowed exception is a word that happens to lie within 16 bytes of another
// codeword; then that codeword is returned with its true distance.
TEST(TReedSolomon, RejectsMoreThan16ErrorsUnchanged) {
  std::mt19937 rng(5);
  int miscorrected = 0;
  int trials = 0;
  // 7 error counts times 60 trials gives 420 trials, so at most 420 / 100 = 4 miscorrections pass
  // the final check.
  for (int errors : {17, 18, 20, 24, 32, 64, 255}) {
    for (int trial = 0; trial < 60; ++trial, ++trials) {
      const Word received = Corrupt(EncodeBlock(RandomBlock(rng)), errors, rng);
      Word out;
      const int result = DecodeWord(received, out);
      if (result == -1) {
        // On -1 the output must equal the received word, not the 0xAA fill.
        ASSERT_EQ(out, received) << errors << " errors, trial " << trial;
        continue;
      }
      ++miscorrected;
      ASSERT_TRUE(IsCodeword(out));
      // A miscorrection must land on a real codeword and report its true distance from the
      // received word.
      ASSERT_EQ(Distance(out, received), result);
      ASSERT_LE(result, RsMaxErrors);
    }
  }
  EXPECT_LE(miscorrected, trials / 100) << miscorrected << " of " << trials;
}
