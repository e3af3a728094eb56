// Every method over a varied corpus, through the container.

#include "PackTestSupport.h"

#include "settings/compress/TPackCoder.h"

#include <gtest/gtest.h>

using namespace packtest;

namespace {

struct TCorpusItem {
  const char* name;
  std::string bytes;
};

std::vector<TCorpusItem> Corpus() {
  std::string allBytes;
  for (int r = 0; r < 3; ++r)
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
  std::string runs;
  for (int i = 0; i < 300; ++i)
    runs += std::string(static_cast<size_t>(i % 17 + 1), static_cast<char>(i * 37));
  std::string markers(700, '\x94');
  return {
      {"21 equal bytes", std::string(21, 'A')},
      {"22 bytes", EnglishText(22)},
      {"all byte values", allBytes},
      {"runs", runs},
      {"markers", markers},
      {"zeros", std::string(70000, '\0')},
      {"text", EnglishText(50000)},
      {"random", RandomBytes(30000)},
      {"contact listing", ContactListing()},
      {"text and random", EnglishText(20000, 5) + RandomBytes(20000, 5) + EnglishText(20000, 5)},
  };
}

}  // namespace

TEST(PackRoundTrip, EveryMethodOverTheCorpus) {
  TPackCoder coder;
  for (const auto& item : Corpus()) {
    for (auto method : {TPackMethod::NON, TPackMethod::RLE, TPackMethod::LZH, TPackMethod::LH5}) {
      std::string packed, back;
      coder.CompressString(item.bytes, method, packed);
      coder.ExpandString(packed, back);
      EXPECT_EQ(back, item.bytes) << item.name << " method " << int(method);
    }
  }
}

TEST(PackRoundTrip, ContactListingShrinksWellWithLh5) {
  const std::string listing = ContactListing();
  size_t lines = 0;
  for (size_t i = 0; i + 1 < listing.size(); ++i)
    lines += listing[i] == '\r' && listing[i + 1] == '\n';
  ASSERT_EQ(lines, 1152u);
  EXPECT_EQ(listing.substr(0, 36), "CallSign,\"CallSign iD Word\",Comment\r");

  TPackCoder coder;
  std::string packed, back;
  coder.CompressString(listing, TPackMethod::LH5, packed);
  coder.ExpandString(packed, back);
  EXPECT_EQ(back, listing);
  EXPECT_LT(packed.size(), listing.size() / 10);
}

TEST(PackRoundTrip, Lh5AroundTheBufferSlide) {
  // The first buffer filling covers 7936 positions; inputs of 7936 to 8192
  // bytes slide once before they end, and longer ones match across it.
  TPackCoder coder;
  const std::string text = EnglishText(40000, 11);
  for (size_t n : {7935, 7936, 7937, 8191, 8192, 8193, 8448, 16128, 16129, 16384, 24320, 40000}) {
    const std::string in = text.substr(0, n);
    std::string packed, back;
    coder.CompressString(in, TPackMethod::LH5, packed);
    coder.ExpandString(packed, back);
    EXPECT_EQ(back, in) << n;
  }
}
