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

TEST(PackRoundTrip, EncodersKeepTheStreamsTheyWrite) {
  // Containers written by earlier versions are read by later ones and the
  // other way round, so the encoders' choice of matches must not move: the
  // sizes and FNV-1a digests of their streams as the coders have always
  // written them. The first text repeats a 97-byte piece with one byte
  // changed in each copy, so the searches meet matches of every length, and
  // it runs on past the turn of both windows.
  std::string periodic;
  const std::string piece = EnglishText(97, 11);
  for (int copy = 0; periodic.size() < 12000; ++copy) {
    periodic += piece;
    periodic[periodic.size() - 1 - copy % piece.size()] ^= static_cast<char>(copy);
  }
  periodic.resize(12000);
  const auto digest = [](const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
  };
  const struct {
    const char* name;
    std::string in;
    TPackMethod method;
    size_t size;
    uint64_t digest;
  } cases[] = {
      {"nearly periodic", periodic, TPackMethod::LZH, 707, 0xcc8586902e3551a2ull},
      {"nearly periodic", periodic, TPackMethod::LH5, 466, 0x8ed45d0f99535cf0ull},
      {"text", EnglishText(30000, 4), TPackMethod::LZH, 8231, 0xab7b8624905f8383ull},
      {"text", EnglishText(30000, 4), TPackMethod::LH5, 7317, 0xa1e8e39a3b5b347dull},
      {"random", RandomBytes(6000, 2), TPackMethod::LZH, 6099, 0x8f7c41c20541e690ull},
      {"random", RandomBytes(6000, 2), TPackMethod::LH5, 6039, 0x0b97e4c1557a1d71ull},
      {"spaces", std::string(5000, ' '), TPackMethod::LZH, 133, 0xfce21ecfd0dc9832ull},
      {"spaces", std::string(5000, ' '), TPackMethod::LH5, 15, 0xafda087be152e57full},
  };
  for (const auto& c : cases) {
    const std::string coded = RunOne(true, c.method, c.in);
    EXPECT_EQ(coded.size(), c.size) << c.name << " method " << int(c.method);
    EXPECT_EQ(digest(coded), c.digest) << c.name << " method " << int(c.method);
  }
}
