// Code construction of the message encoder: partners for near-empty
// alphabets, tie-breaks of equal frequencies, the length-limit repair, the
// canonical codes and the coded length lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "coding/MsgCodeLengths.h"

namespace {

using Entries = std::vector<std::pair<int, int>>;  // symbol, extra value

Entries ListEntries(const LengthList& list) {
  Entries e;
  for (int k = 0; k < list.Entries; ++k)
    e.emplace_back(list.Symbols[std::size_t(k)], list.Extra[std::size_t(k)]);
  return e;
}

std::vector<int> Lengths(const CodeAlphabet& a, int count) {
  return std::vector<int>(a.Len.begin(), a.Len.begin() + count);
}

// Sum of 2^(MaxLen - len) over the used symbols: 2^MaxLen for a complete code.
long KraftSum(const CodeAlphabet& a) {
  long sum = 0;
  for (int s = 0; s < a.Size; ++s)
    if (a.Len[std::size_t(s)] > 0) sum += 1L << (a.MaxLen - a.Len[std::size_t(s)]);
  return sum;
}

TEST(MsgCodeLengths, FewerThanTwoUsedSymbolsGetPartners) {
  CodeAlphabet none(64, 14);
  EXPECT_EQ(BuildCodeLengths(none), 2);
  EXPECT_EQ(none.MaxCode, 1);
  EXPECT_EQ(Lengths(none, 3), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(none.Freq[0] + none.Freq[1], 2);
  LengthList list = EncodeLengthList(none, false);
  EXPECT_EQ(list.Lengths, 2);
  EXPECT_EQ(ListEntries(list), (Entries{{1, 0}, {1, 0}}));

  CodeAlphabet five(64, 14);
  five.Freq[5] = 3;
  BuildCodeLengths(five);
  EXPECT_EQ(five.MaxCode, 5);
  EXPECT_EQ(five.Freq[0], 1);
  EXPECT_EQ(Lengths(five, 6), (std::vector<int>{1, 0, 0, 0, 0, 1}));
  list = EncodeLengthList(five, false);
  EXPECT_EQ(list.Lengths, 6);
  EXPECT_EQ(ListEntries(list), (Entries{{1, 0}, {0, 0}, {16, 0}, {1, 0}}));
  EXPECT_EQ(list.ExtraBits, 1);

  CodeAlphabet zero(64, 14);
  zero.Freq[0] = 4;
  BuildCodeLengths(zero);
  EXPECT_EQ(zero.MaxCode, 1);
  EXPECT_EQ(zero.Freq[1], 1);
  EXPECT_EQ(Lengths(zero, 2), (std::vector<int>{1, 1}));
}

TEST(MsgCodeLengths, EqualFrequenciesAndCanonicalCodes) {
  CodeAlphabet a(20, 7);
  for (int s = 0; s < 4; ++s) a.Freq[std::size_t(s)] = 1;
  EXPECT_EQ(BuildCodeLengths(a), 8);
  EXPECT_EQ(Lengths(a, 5), (std::vector<int>{2, 2, 2, 2, 0}));

  // Lengths 2, 1, 3, 3 give the codes 10, 0, 110, 111, stored reversed.
  CodeAlphabet b(20, 7);
  b.Len = {};
  b.Len[0] = 2, b.Len[1] = 1, b.Len[2] = 3, b.Len[3] = 3;
  b.Count[1] = 1, b.Count[2] = 1, b.Count[3] = 2;
  AssignCodes(b);
  EXPECT_EQ((std::vector<int>{b.Freq[0], b.Freq[1], b.Freq[2], b.Freq[3]}),
            (std::vector<int>{1, 0, 3, 7}));
}

TEST(MsgCodeLengths, FibonacciFrequenciesAreRepairedToTheLimit) {
  for (auto [size, maxLen, used] :
       {std::tuple{287, 14, 20}, std::tuple{20, 7, 9}, std::tuple{20, 7, 20}}) {
    SCOPED_TRACE(used);
    CodeAlphabet a(size, maxLen);
    int f0 = 1, f1 = 1;
    for (int s = 0; s < used; ++s) {
      a.Freq[std::size_t(s)] = f0;
      f0 = std::exchange(f1, f0 + f1);
    }
    const int cost = BuildCodeLengths(a);
    long expectedCost = 0;
    int longest = 0;
    for (int s = 0; s < used; ++s) {
      expectedCost += long(a.Freq[std::size_t(s)]) * a.Len[std::size_t(s)];
      longest = std::max(longest, a.Len[std::size_t(s)]);
    }
    EXPECT_EQ(longest, maxLen);
    EXPECT_EQ(KraftSum(a), 1L << maxLen);
    EXPECT_EQ(cost, expectedCost);
    int counted = 0;
    for (int length = 1; length <= maxLen; ++length) counted += a.Count[std::size_t(length)];
    EXPECT_EQ(counted, used);
  }
}

// The repair's exact lengths, worked out separately from the construction
// rules. Equal weights end up at different lengths, so the quicksort, the
// depth rule and the order in which the repair hands out lengths (leaves
// merged first get the longest) all show in the result.
TEST(MsgCodeLengths, RepairedLengthsAreExact) {
  const struct {
    int size, maxLen;
    std::vector<std::tuple<int, int, int>> symbols;  // symbol, frequency, length
    int cost;
  } cases[] = {
      {287,
       14,
       {{9, 610, 3},
        {55, 21, 9},
        {58, 55, 7},
        {60, 1, 14},
        {66, 377, 5},
        {84, 1597, 1},
        {85, 1, 14},
        {96, 1, 14},
        {98, 1, 13},
        {101, 377, 4},
        {154, 89, 6},
        {175, 34, 8},
        {186, 5, 13},
        {215, 1, 14},
        {219, 1597, 2},
        {265, 8, 11},
        {279, 13, 10}},
       11746},
      {20,
       7,
       {{1, 8, 4},
        {2, 5, 5},
        {3, 1, 7},
        {5, 1, 7},
        {6, 34, 1},
        {9, 3, 7},
        {10, 13, 3},
        {12, 2, 7},
        {16, 34, 2}},
       247},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    CodeAlphabet a(c.size, c.maxLen);
    std::vector<int> expected;
    for (auto [symbol, freq, length] : c.symbols) {
      a.Freq[std::size_t(symbol)] = freq;
      expected.push_back(length);
    }
    EXPECT_EQ(BuildCodeLengths(a), c.cost);
    std::vector<int> lengths;
    for (auto [symbol, freq, length] : c.symbols) lengths.push_back(a.Len[std::size_t(symbol)]);
    EXPECT_EQ(lengths, expected);
  }
}

TEST(MsgCodeLengths, LiteralListRules) {
  // Literals only, the highest 122: the list still covers 256 lengths.
  CodeAlphabet low(287, 14);
  for (int s = 'a'; s <= 'z'; ++s) low.Freq[std::size_t(s)] = 1 + s % 5;
  BuildCodeLengths(low);
  LengthList list = EncodeLengthList(low, true);
  EXPECT_EQ(list.Lengths, 256);
  const Entries e = ListEntries(list);
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e[e.size() - 2], std::make_pair(0, 0));
  EXPECT_EQ(e.back(), std::make_pair(19, 115));

  // 256 equal lengths: a run of at most 144, then the rest.
  CodeAlphabet flat(287, 14);
  for (int s = 0; s < 256; ++s) flat.Freq[std::size_t(s)] = 10;
  BuildCodeLengths(flat);
  list = EncodeLengthList(flat, true);
  EXPECT_EQ(ListEntries(list), (Entries{{8, 0}, {19, 127}, {19, 94}}));
  EXPECT_EQ(list.ExtraBits, 14);
}

TEST(MsgCodeLengths, AtLeastSixCodeLengthLengthsAreSent) {
  CodeAlphabet a(20, 7);
  a.Freq[9] = 5;
  a.Freq[10] = 2;
  BuildCodeLengths(a);
  EXPECT_EQ(CodeLengthCount(a), 6);
  a.Freq = {};
  a.Freq[14] = 1;  // last in the order
  a.Freq[9] = 1;
  BuildCodeLengths(a);
  EXPECT_EQ(CodeLengthCount(a), 20);
}

}  // namespace
