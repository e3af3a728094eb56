// The LH5 decoder on hand-made streams: one-symbol tables, overlapping and
// early matches, the forms of code lengths, long codes, the count cut, and
// streams that must be refused.

#include "Lh5TestStreams.h"

#include "settings/compress/TPackCoder.h"

#include <gtest/gtest.h>

using namespace packtest;

namespace {

// Lengths of symbols 0..size-1, all 0 but the ones given.
std::vector<int> Lens(size_t size, std::initializer_list<std::pair<int, int>> set) {
  std::vector<int> v(size, 0);
  for (auto [s, l] : set) v.at(static_cast<size_t>(s)) = l;
  return v;
}

const TLh5Table TwoRunSymbols{{0, 0, 1, 1}, {}};  // T code: zero runs of 20+ and length 1
TLh5Table One(unsigned symbol) { return {{}, symbol}; }

std::string Expand(const std::string& stream, int32_t size, uint32_t checksum, int32_t lock = 0,
                   int32_t key = 0) {
  TPackCoder coder;
  coder.Key = key;
  std::string out;
  coder.ExpandString(Container("LH5", size, static_cast<int32_t>(checksum), stream, lock), out);
  return out;
}

std::string Stream(const TLh5Table& t, const TLh5Table& c, const TLh5Table& p,
                   const std::vector<TLh5Item>& items) {
  TBitWriter w;
  PutLh5Block(w, t, c, p, items);
  return w.Bytes();
}

// Expands a stream expected to describe `expected`.
void ExpectExpands(const std::string& stream, const std::string& expected) {
  EXPECT_EQ(Expand(stream, static_cast<int32_t>(expected.size()), ByteSum(expected)), expected);
}

}  // namespace

TEST(Lh5Decoder, MatchBeforeTheFirstByteReadsSpaces) {
  // One C symbol (a 3-byte match) and one P class: the item takes no bits.
  ExpectExpands(Stream(One(0), One(256), One(0), {Match(3, 1)}), "   ");
}

TEST(Lh5Decoder, MatchMayOverlapTheBytesItProduces) {
  const TLh5Table c{Lens(510, {{'A', 1}, {509, 1}}), {}};
  ExpectExpands(Stream(TwoRunSymbols, c, One(0), {Literal('A'), Match(256, 1)}),
                std::string(257, 'A'));
}

TEST(Lh5Decoder, SinglePositionClassSendsOnlyTheExtraBits) {
  const TLh5Table t{{0, 0, 1, 0, 1},
                    {}};  // zero runs and length 2; the zero-run field skips symbol 3
  const TLh5Table c{Lens(257, {{'a', 2}, {'b', 2}, {'c', 2}, {256, 2}}), {}};
  ExpectExpands(Stream(t, c, One(2), {Literal('a'), Literal('b'), Literal('c'), Match(3, 3)}),
                "abcabc");
}

TEST(Lh5Decoder, CodeLengthForms) {
  // T lengths 6, 7, 8 and 9 take the forms 110, 1110, 11110 and 111110.
  const TLh5Table t{{1, 2, 3, 4, 5, 6, 7, 8, 9, 9}, {}};
  const TLh5Table c{Lens(67, {{'A', 1}, {'B', 1}}), {}};
  ExpectExpands(Stream(t, c, One(0), {Literal('A'), Literal('B'), Literal('B'), Literal('A')}),
                "ABBA");

  // Three zero lengths skipped by the 2-bit field after the third T length.
  const TLh5Table t3{{2, 2, 2, 0, 0, 0, 2}, {}};
  std::vector<int> four(16, 4);
  std::vector<TLh5Item> items;
  std::string expected;
  for (int b = 0; b < 16; ++b) {
    items.push_back(Literal(static_cast<char>(b)));
    expected.push_back(static_cast<char>(b));
  }
  ExpectExpands(Stream(t3, {four, {}}, One(0), items), expected);
}

TEST(Lh5Decoder, CodesLongerThanTheirLookupTables) {
  // C codes of 13 to 16 bits and P codes of 9 to 13 bits go through the trees.
  std::vector<int> deep;
  for (int l = 1; l <= 16; ++l) deep.push_back(l);
  deep.push_back(16);
  const TLh5Table t{Lens(19, {{3, 4},
                              {4, 4},
                              {5, 4},
                              {6, 4},
                              {7, 4},
                              {8, 4},
                              {9, 4},
                              {10, 4},
                              {11, 4},
                              {12, 4},
                              {13, 4},
                              {14, 4},
                              {15, 4},
                              {16, 4},
                              {17, 4},
                              {18, 4}}),
                    {}};
  ExpectExpands(Stream(t, {deep, {}}, One(0),
                       {Literal(16), Literal(15), Literal(14), Literal(13), Literal(0)}),
                std::string("\x10\x0F\x0E\x0D\x00", 5));

  std::vector<int> p;
  for (int l = 1; l <= 13; ++l) p.push_back(l);
  p.push_back(13);
  const TLh5Table c{Lens(257, {{'Q', 1}, {256, 1}}), {}};
  ExpectExpands(Stream(TwoRunSymbols, c, {p, {}}, {Literal('Q'), Match(3, 4102), Match(3, 2049)}),
                "Q      ");
}

TEST(Lh5Decoder, EveryBlockBringsItsOwnTables) {
  TBitWriter w;
  PutLh5Block(w, One(0), One('x'), One(0), {Literal('x'), Literal('x'), Literal('x')});
  const TLh5Table c{Lens(257, {{'y', 1}, {256, 1}}), {}};
  PutLh5Block(w, TwoRunSymbols, c, One(0), {Literal('y'), Match(3, 1)});
  ExpectExpands(w.Bytes(), "xxxyyyy");
}

TEST(Lh5Decoder, CountCutStopsAfterTheSymbolThatReachesIt) {
  const TLh5Table c{Lens(510, {{'A', 1}, {509, 1}}), {}};
  const std::string stream =
      Stream(TwoRunSymbols, c, One(0), {Literal('A'), Match(256, 1), Literal('A')});
  const std::string whole(257, 'A');
  EXPECT_EQ(Expand(stream, 100, ByteSum(whole)), whole);
  EXPECT_EQ(Expand(stream, 1, 'A'), "A");
}

TEST(Lh5Decoder, RefusesTablesThatAreNoCode) {
  TBitWriter past509;  // a zero run that would run past symbol 509
  past509.Put(16, 1);
  past509.Put(5, 4);
  past509.Put(9, 0b000000001);
  past509.Put(2, 0);
  past509.Put(3, 1);
  past509.Put(9, 510);
  past509.Put(1, 0);
  past509.Put(9, 511);

  const struct {
    const char* name;
    std::string stream;
  } cases[] = {
      {"incomplete C code",
       Stream(TwoRunSymbols, {Lens(66, {{'A', 1}}), {}}, One(0), {Literal('A')})},
      {"overfull C code", Stream(TwoRunSymbols, {Lens(68, {{'A', 1}, {'B', 1}, {'C', 1}}), {}},
                                 One(0), {Literal('A')})},
      {"all T lengths zero",
       Stream({{0, 0, 0, 0}, {}}, {Lens(66, {{'A', 1}}), {}}, One(0), {Literal('A')})},
      {"one-symbol T outside its alphabet", Stream(One(19), One('A'), One(0), {Literal('A')})},
      {"one-symbol C outside its alphabet", Stream(One(0), One(510), One(0), {Literal('A')})},
      {"one-symbol P outside its alphabet", Stream(One(0), One(256), One(14), {Match(3, 1)})},
      {"511 C lengths",
       Stream(TwoRunSymbols, {Lens(511, {{'A', 1}, {510, 1}}), {}}, One(0), {Literal('A')})},
      {"P length above 16", Stream(TwoRunSymbols, {Lens(257, {{'A', 1}, {256, 1}}), {}},
                                   {{1, 17, 17}, {}}, {Literal('A')})},
      {"zero run past symbol 509", past509.Bytes()},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(Expand(c.stream, 1, 'A'), ELZHBadDecodeTable) << c.name;
    // Locked, a table that fails to decode means a wrong key.
    std::string locked = c.stream;
    for (size_t i = 0; i < locked.size(); i += 4)
      locked[i] = static_cast<char>(locked[i] ^ 7);  // the key 7's bytes are 07 00 00 00
    EXPECT_THROW(Expand(locked, 1, 'A' + 7, 2, 7), EInvalidKey) << c.name;
  }
}

TEST(Lh5Decoder, StreamThatEndsEarlyFailsTheChecksum) {
  TPackCoder coder;
  const std::string in = EnglishText(20000);
  std::string packed, out;
  coder.CompressString(in, TPackMethod::LH5, packed);
  for (size_t cut : {1, 2, 3}) {
    EXPECT_THROW(coder.ExpandString(packed.substr(0, packed.size() - cut), out), EBadChecksum)
        << cut;
  }
  EXPECT_THROW(coder.ExpandString(packed.substr(0, 21) + "x", out), EBadChecksum);
  // Zeros read past the end would decode forever as empty blocks of byte 0;
  // the size field must not make that an endless or huge expansion.
  EXPECT_THROW(coder.ExpandString(Container("LH5", 0x7FFFFFFF, 0, std::string(4, '\0')), out),
               EBadChecksum);
}
