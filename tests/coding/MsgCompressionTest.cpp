// Known forms of the message compressor in both directions, round trips over
// a varied corpus, and the decoder's handling of damaged forms.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "coding/MsgCompression.h"
#include "coding/MsgConsts.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Deflate(const Bytes& source, CompressionMode mode) {
  Bytes form(source.size() + 4);
  const int length = G_Deflate(source.data(), int(source.size()), form.data(), mode);
  form.resize(std::size_t(length));
  return form;
}

Bytes Inflate(const Bytes& form) {
  Bytes text(std::size_t(G_GetInflatedLength(form.data(), int(form.size()))));
  const int length = G_Inflate(form.data(), int(form.size()), text.data());
  EXPECT_EQ(std::size_t(length), text.size());
  return text;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Hex(const std::string& hex) {
  Bytes out;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 3)
    out.push_back(std::uint8_t(std::stoi(hex.substr(k, 2), nullptr, 16)));
  return out;
}

// The codec's message for a damaged form, or "no error".
std::string CodecMessage(const Bytes& form, int room) {
  Bytes text(static_cast<std::size_t>(room));
  try {
    G_Inflate(form.data(), int(form.size()), text.data());
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

// Builds coded streams bit by bit: fields LSB first, codes MSB first.
class StreamBuilder {
 public:
  StreamBuilder& Field(int width, std::uint32_t value) {
    for (int k = 0; k < width; ++k) Bit((value >> k) & 1);
    return *this;
  }
  StreamBuilder& Code(int width, std::uint32_t code) {
    for (int k = width - 1; k >= 0; --k) Bit((code >> k) & 1);
    return *this;
  }
  // The fixed block's code of a literal/length symbol.
  StreamBuilder& Fixed(int symbol) {
    if (symbol == 0) return Code(7, 0);
    if (symbol <= 142) return Code(8, 50 + std::uint32_t(symbol) - 1);
    if (symbol <= 254) return Code(9, 400 + std::uint32_t(symbol) - 143);
    if (symbol == 255) return Code(8, 192);
    if (symbol <= 279) return Code(7, 1 + std::uint32_t(symbol) - 256);
    return Code(8, 193 + std::uint32_t(symbol) - 280);
  }
  Bytes Form(std::int32_t h) const {
    Bytes form(4);
    for (int k = 0; k < 4; ++k) form[std::size_t(k)] = std::uint8_t(std::uint32_t(h) >> (8 * k));
    form.insert(form.end(), Payload.begin(), Payload.end());
    return form;
  }

 private:
  void Bit(std::uint32_t bit) {
    if (Bits % 8 == 0) Payload.push_back(0);
    Payload.back() |= std::uint8_t(bit << (Bits % 8));
    ++Bits;
  }
  Bytes Payload;
  int Bits = 0;
};

// Bits of a payload, LSB first from bit position pos.
std::uint32_t GetBits(const Bytes& form, std::size_t pos, int width) {
  std::uint32_t v = 0;
  for (int k = 0; k < width; ++k, ++pos)
    v |= std::uint32_t((form[4 + pos / 8] >> (pos % 8)) & 1) << k;
  return v;
}

struct KnownForm {
  const char* name;
  Bytes text;
  CompressionMode mode;
  Bytes form;
};

const std::string Pi50 = "31415926535897932384626433832795028841971693993751";

std::vector<KnownForm> KnownForms() {
  return {
      {"empty", {}, 4, Hex("00 00 00 00")},
      {"raw digits", Text("12345"), 4, Hex("FB FF FF FF 31 32 33 34 35")},
      {"fixed block", Text("hello hello hello hello"), 4,
       Hex("17 00 00 00 66 A6 E5 E6 16 28 E2 15")},
      {"one match", Bytes(40, 'a'), 4, Hex("28 00 00 00 26 31 04 00")},
      {"dynamic block", Text(Pi50), 2,
       Hex("32 00 00 00 1D C0 80 01 80 00 61 18 C8 3D 32 51 C8 FF 27 05 AD B0 70 79 96 D3 AF A8 EC "
           "F1 56 8A F8 F5 30 59 F4 71 55 AB 37 00")},
  };
}

TEST(MsgCompression, KnownFormsBothWays) {
  for (const KnownForm& k : KnownForms()) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Deflate(k.text, k.mode), k.form);
    EXPECT_EQ(Inflate(k.form), k.text);
  }
}

// Decimal texts as the key derivation compresses them, with forms worked out
// separately from the coding rules; each shows one choice of the encoder
// that changes the key bits.
TEST(MsgCompression, KeyTextFormsInModeTwo) {
  const struct {
    const char* name;
    const char* text;
    const char* form;
  } cases[] = {
      {"dynamic block", "53747775571373247535744",
       "17 00 00 00 1D 00 00 01 C0 80 41 1B C0 CF DF 95 E2 5F 53 90 48 AB B4 23 7E 89 6D"},
      {"equal costs give a fixed block", "82817523263736756636366136",
       "1A 00 00 00 5A 1A 5B 1A 59 98 19 9B 18 9B 9B 58 98 98 5B 98 99 9B 9B 00 03 73 23 13 73"},
      {"lazy step takes a longer match one byte on", "71844416484374444475",
       "14 00 00 00 5A 18 59 9A 9A 9A 1A 99 9B 5A 9A 9A 58 98 82 00 0B 33"},
      {"longer match reaches the end", "7101805066362667826636",
       "16 00 00 00 5A 18 19 1A 59 1A 9A 19 9A 9B 9B 98 1B 9B 9B 5B 58 1A 83 90"},
      {"short fixed block", "59595", "05 00 00 00 9A 59 01 03"},
      {"coded form too long", "70762", "FB FF FF FF 37 30 37 36 32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes form = Deflate(Text(c.text), KeyCompressionMode);
    EXPECT_EQ(form, Hex(c.form));
    EXPECT_EQ(Inflate(form), Text(c.text));
  }
}

TEST(MsgCompression, EmptyAndRawForms) {
  for (CompressionMode mode = 0; mode <= 4; ++mode) {
    Bytes form(4, 0xEE);
    EXPECT_EQ(G_Deflate(nullptr, 0, form.data(), mode), 4);  // the source is not looked at
    EXPECT_EQ(form, Hex("00 00 00 00"));
    for (const Bytes& text :
         {Text("x"), Text("xy"), Text("xyz"), Text("hello hello hello hello")}) {
      if (mode != 0 && text.size() > 3) continue;
      Bytes raw = StreamBuilder().Form(-std::int32_t(text.size()));
      raw.insert(raw.end(), text.begin(), text.end());
      EXPECT_EQ(Deflate(text, mode), raw);
    }
  }

  // H = 0 writes nothing; without Dest only the header is read.
  Bytes dest(8, 0xEE);
  EXPECT_EQ(G_Inflate(Hex("00 00 00 00").data(), 4, dest.data()), 0);
  EXPECT_EQ(dest, Bytes(8, 0xEE));
  EXPECT_EQ(G_Inflate(Hex("F4 01 00 00").data(), 4, nullptr), 500);
  EXPECT_EQ(G_GetInflatedLength(Hex("FB FF FF FF").data(), 4), 5);
}

TEST(MsgCompression, WithoutDestDeflateReturnsTheLength) {
  const Bytes text = Text("hello hello hello hello");
  EXPECT_EQ(G_Deflate(text.data(), int(text.size()), nullptr, 4), 12);
}

TEST(MsgCompression, NilSourceNamesTheRoutine) {
  const std::string inflate =
      "\xcf\xe0\xf0\xe0\xec\xe5\xf2\xf0 \"SourceBytes\", "
      "\xef\xe5\xf0\xe5\xe4\xe0\xe2\xe0\xe5\xec\xfb\xe9 "
      "\xe2 \xf4\xf3\xed\xea\xf6\xe8\xfe \"G_Inflate\", \xed\xe5 \xec\xee\xe6\xe5\xf2 "
      "\xe1\xfb\xf2\xfc "
      "\xf0\xe0\xe2\xe5\xed nil.";
  auto message = [](auto call) {
    try {
      call();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  Bytes dest(8);
  EXPECT_EQ(message([&] { G_Inflate(nullptr, 8, dest.data()); }), inflate);
  std::string other = inflate;
  other.replace(other.find("G_Inflate"), 9, "G_GetInflatedLength");
  EXPECT_EQ(message([] { G_GetInflatedLength(nullptr, 8); }), other);
  other = inflate;
  other.replace(other.find("G_Inflate"), 9, "G_Deflate");
  EXPECT_EQ(message([&] { G_Deflate(nullptr, 5, dest.data(), 4); }), other);
}

// A literal, then symbol 286 with v in one, two or three groups, distance 1.
Bytes LongLengthForm(std::uint32_t v) {
  StreamBuilder s;
  s.Field(2, 2).Fixed('a').Fixed(286);
  if (v < 128)
    s.Field(8, v + 128);
  else if (v < 16384)
    s.Field(8, v & 127).Field(8, (v >> 7) | 128);
  else
    s.Field(8, v & 127).Field(8, (v >> 7) & 127).Field(7, v >> 14);
  s.Field(6, 0);
  return s.Form(std::int32_t(1 + 145 + v));
}

TEST(MsgCompression, LongLengthsBothWays) {
  for (std::uint32_t v : {0u, 127u, 128u, 16383u, 16384u, 99854u, 2097151u}) {
    SCOPED_TRACE(v);
    const Bytes form = LongLengthForm(v);
    const Bytes text(146 + v, 'a');
    EXPECT_EQ(Inflate(form), text);
    EXPECT_EQ(Deflate(text, 4), form);
  }
  // 100,000 equal bytes: one literal and one match of 99,999.
  EXPECT_EQ(Deflate(Bytes(100000, 'a'), 4).size(), 10u);
}

TEST(MsgCompression, StoredBlocksTakeCountPlus8192Bytes) {
  std::mt19937 random(7);
  Bytes bytes(8447 + 5);
  for (auto& b : bytes) b = std::uint8_t(random());

  StreamBuilder one;
  one.Field(2, 0).Field(8, 0);
  for (int k = 0; k < 300; ++k) one.Field(8, bytes[std::size_t(k)]);
  EXPECT_EQ(Inflate(one.Form(300)), Bytes(bytes.begin(), bytes.begin() + 300));

  StreamBuilder two;
  two.Field(2, 0).Field(8, 255);
  for (int k = 0; k < 8447; ++k) two.Field(8, bytes[std::size_t(k)]);
  two.Field(2, 0).Field(8, 0);
  for (int k = 8447; k < 8452; ++k) two.Field(8, bytes[std::size_t(k)]);
  EXPECT_EQ(Inflate(two.Form(8452)), bytes);
}

TEST(MsgCompression, RandomStartGoesStoredThenCoded) {
  std::mt19937 random(11);
  Bytes text(8192);
  for (auto& b : text) b = std::uint8_t(random());
  const std::string phrase = "the frame builder sends the shorter of the two forms; ";
  while (text.size() < 40000) text.insert(text.end(), phrase.begin(), phrase.end());

  const Bytes form = Deflate(text, 4);
  ASSERT_EQ(GetBits(form, 0, 2), 0u);  // stored
  const std::size_t covered = 8192 + GetBits(form, 2, 8);
  for (std::size_t k = 0; k < covered; ++k) ASSERT_EQ(GetBits(form, 10 + 8 * k, 8), text[k]);
  EXPECT_NE(GetBits(form, 10 + 8 * covered, 2), 0u);  // then a coded block
  EXPECT_LT(form.size(), 8192u + 2000u);
  EXPECT_EQ(Inflate(form), text);
}

TEST(MsgCompression, ModeOneWindowIs8192) {
  std::mt19937 random(5);
  auto noise = [&](std::size_t n) {
    Bytes b(n);
    for (auto& x : b) x = std::uint8_t(random());
    return b;
  };
  const Bytes repeat = noise(1000);
  for (std::size_t gap : {7000u, 8000u}) {
    Bytes text = repeat;
    const Bytes filler = noise(gap);
    text.insert(text.end(), filler.begin(), filler.end());
    text.insert(text.end(), repeat.begin(), repeat.end());
    const bool inWindow = gap + 1000 < 8192;
    EXPECT_EQ(Deflate(text, 1).size() < text.size() - 900, inWindow) << gap;
    EXPECT_LT(Deflate(text, 2).size(), text.size() - 900) << gap;
  }
}

TEST(MsgCompression, DynamicHeaderStartsWithARepeatOfSeven) {
  // Code-length code: symbols 0, 8, 16 and 19 of two bits each (sent
  // through position 16 of the order).
  auto header = [](int lastRun) {
    StreamBuilder s;
    s.Field(1, 1).Field(4, 12);
    for (int symbol : {9, 10, 8, 15, 7, 11, 0, 6, 16, 5, 12, 4, 17, 13, 3, 18, 19})
      s.Field(3, symbol == 0 || symbol == 8 || symbol == 16 || symbol == 19 ? 2 : 0);
    // 256 lengths: four of 7 (repeat of the initial 7), 248 of 8, four of 0.
    s.Field(5, 0);
    s.Code(2, 2).Field(1, 1);    // 16: four times 7
    s.Code(2, 1);                // 8
    s.Code(2, 3).Field(7, 127);  // 19: 144 times 8
    s.Code(2, 3).Field(7, 86);   // 19: 103 times 8
    s.Code(2, 0);                // 0
    s.Code(2, 2).Field(1, std::uint32_t(lastRun - 3));
    s.Field(6, 0).Code(2, 0);  // one distance length, 0
    return s;
  };
  StreamBuilder s = header(3);
  s.Code(7, 0).Code(7, 3).Code(8, 8).Code(8, 255).Field(16, 0);
  EXPECT_EQ(Inflate(s.Form(4)), Bytes({0, 3, 4, 251}));

  StreamBuilder over = header(4);
  over.Field(16, 0);
  EXPECT_EQ(CodecMessage(over.Form(4), 4), MsgConsts::RepeatPastList);
}

TEST(MsgCompression, DamagedFormsAreReported) {
  const Bytes hello = KnownForms()[2].form;
  const Bytes pi = KnownForms()[4].form;
  StreamBuilder overfilled;  // three code-length codes of one bit
  overfilled.Field(1, 1).Field(4, 1).Field(3, 1).Field(3, 1).Field(3, 1).Field(9, 0).Field(16, 0);
  StreamBuilder emptyBranch;  // one code-length code of one bit, then its missing twin
  emptyBranch.Field(1, 1)
      .Field(4, 1)
      .Field(3, 0)
      .Field(3, 0)
      .Field(3, 1)
      .Field(9, 0)
      .Field(5, 0)
      .Code(1, 1)
      .Field(16, 0);
  StreamBuilder beforeStart;  // a match as the first symbol
  beforeStart.Field(2, 2).Fixed(256).Field(6, 0).Field(16, 0);
  StreamBuilder pastEnd;  // a literal and a match of 4 where 2 bytes remain
  pastEnd.Field(2, 2).Fixed('a').Fixed(257).Field(6, 0).Field(16, 0);

  const struct {
    const char* name;
    Bytes form;
    int room;
    std::string_view message;
  } cases[] = {
      {"fixed block cut short", Bytes(hello.begin(), hello.end() - 1), 23,
       MsgConsts::ReadBeyondStream},
      {"dynamic block cut short", Bytes(pi.begin(), pi.end() - 1), 50, MsgConsts::ReadBeyondStream},
      {"header only", Hex("05 00 00 00"), 5, MsgConsts::ReadBeyondStream},
      {"shorter than a header", Hex("05 00"), 5, MsgConsts::ReadBeyondStream},
      {"raw form cut short", Hex("FB FF FF FF 31 32 33"), 5, MsgConsts::RawPastStream},
      {"lowest header", Hex("00 00 00 80"), 5, MsgConsts::InvalidLength},
      {"over-filled code", overfilled.Form(5), 5, MsgConsts::CodeSpaceOverfilled},
      {"empty branch", emptyBranch.Form(5), 5, MsgConsts::EmptyBranch},
      {"distance before start", beforeStart.Form(3), 3, MsgConsts::DistanceBeforeStart},
      {"match past end", pastEnd.Form(3), 3, MsgConsts::MatchPastEnd},
  };
  for (const auto& c : cases) EXPECT_EQ(CodecMessage(c.form, c.room), c.message) << c.name;
}

// Text, noise, runs and their mixture, each made deterministically.
Bytes Corpus(const std::string& kind, std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  static const char* words[] = {"frame",   "carrier", "key",    "station",
                                "message", "the",     "of",     "group",
                                "time",    "answer",  "beacon", "\xcf\xf0\xe8\xe2\xe5\xf2"};
  Bytes b;
  b.reserve(size);
  while (b.size() < size) {
    const unsigned pick = random() % 4;
    if (kind == "noise" || (kind == "mixed" && pick == 0)) {
      b.push_back(std::uint8_t(random()));
    } else if (kind == "runs" || (kind == "mixed" && pick == 1)) {
      b.insert(b.end(), 1 + random() % 3000, std::uint8_t(random() % 3));
    } else {
      const std::string w = words[random() % 12];
      b.insert(b.end(), w.begin(), w.end());
      b.push_back(random() % 9 == 0 ? '\n' : ' ');
    }
  }
  b.resize(size);
  return b;
}

TEST(MsgCompression, RoundTripsNeverLongerThanRaw) {
  const std::size_t sizes[] = {1,    2,    3,    4,    5,    16,   17,    100,   1000,
                               8191, 8192, 8193, 8447, 8448, 9000, 70000, 300000};
  for (const char* kind : {"text", "noise", "runs", "mixed"}) {
    for (std::size_t size : sizes) {
      const Bytes text = Corpus(kind, size, std::uint32_t(size));
      for (CompressionMode mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(std::string(kind) + " " + std::to_string(size) + " mode " +
                     std::to_string(mode));
        const Bytes form = Deflate(text, mode);
        ASSERT_LE(form.size(), text.size() + 4);
        ASSERT_EQ(Inflate(form), text);
      }
    }
  }
}

// A valid form cut anywhere is a cut-off stream, whatever the bits read as
// zeros past the cut would have decoded to (a repeat past its list, an
// over-filled code).
TEST(MsgCompression, EveryCutOfACodedFormReadsBeyond) {
  std::mt19937 random(17);
  Bytes digits(1500);
  for (auto& d : digits) d = std::uint8_t('0' + random() % 10);
  const Bytes forms[] = {KnownForms()[2].form, KnownForms()[4].form, Deflate(digits, 2),
                         Deflate(Corpus("mixed", 20000, 3), 4)};
  for (const Bytes& form : forms) {
    const int room = G_GetInflatedLength(form.data(), int(form.size()));
    for (std::size_t cut = 4; cut < form.size(); ++cut)
      ASSERT_EQ(CodecMessage(Bytes(form.begin(), form.begin() + std::ptrdiff_t(cut)), room),
                MsgConsts::ReadBeyondStream)
          << "form of " << room << " bytes cut to " << cut;
  }
}

TEST(MsgCompression, LargeRoundTrips) {
  for (const char* kind : {"text", "mixed"}) {
    const Bytes text = Corpus(kind, 3000000, 99);
    for (CompressionMode mode : {1, 4}) {
      SCOPED_TRACE(std::string(kind) + " mode " + std::to_string(mode));
      const Bytes form = Deflate(text, mode);
      EXPECT_LT(form.size(), text.size() / 2);
      EXPECT_EQ(Inflate(form), text);
    }
  }
}

// Forms kept from fuzzing the decoder, one per way of failing: each must
// expand or raise a codec error, and never read or write out of bounds.
TEST(MsgCompression, FuzzedFormsReplay) {
  namespace fs = std::filesystem;
  int replayed = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(ORME_TEST_DATA) / "inflate-regressions")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes form{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
      Bytes text(static_cast<std::size_t>(G_GetInflatedLength(form.data(), int(form.size()))));
      EXPECT_EQ(G_Inflate(form.data(), int(form.size()), text.data()), int(text.size()));
    } catch (const std::runtime_error&) {
    }
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

// What the work tables a thread keeps between calls must never do: carry
// anything from one call into the next. Every form is first made with freshly
// allocated tables; then all are made again on kept tables in an order that
// mixes modes and sizes, after calls that gave up part way (noise falls back to
// the raw form with its tables half filled, a damaged form stops the decoder
// mid-stream), and must come out the same.
TEST(MsgCompression, KeptTablesCarryNothingOver) {
  const Bytes texts[] = {Corpus("text", 40, 1),      Corpus("noise", 40000, 2),
                         Corpus("mixed", 20000, 3),  Corpus("text", 1000, 4),
                         Corpus("runs", 100000, 5),  Corpus("noise", 300, 6),
                         Corpus("mixed", 300000, 7), Text(Pi50)};
  std::vector<std::vector<Bytes>> fresh;
  for (const Bytes& text : texts) {
    fresh.emplace_back();
    for (CompressionMode mode = 1; mode <= 4; ++mode) {
      ReleaseDeflateBuffers();
      fresh.back().push_back(Deflate(text, mode));
    }
  }
  const Bytes damaged = [&] {
    Bytes form = fresh[2][3];
    form[form.size() / 2] ^= 0x5A;
    return form;
  }();
  for (const CompressionMode mode : {4, 1, 3, 2, 4, 2}) {
    for (std::size_t t = 0; t < std::size(texts); ++t) {
      const std::size_t k = (t * 5 + mode) % std::size(texts);
      SCOPED_TRACE("text " + std::to_string(k) + " mode " + std::to_string(mode));
      ASSERT_EQ(Deflate(texts[k], mode), fresh[k][mode - 1]);
      (void)CodecMessage(damaged, int(texts[2].size()));
      ASSERT_EQ(Inflate(fresh[k][mode - 1]), texts[k]);
    }
  }
  ReleaseDeflateBuffers();
  ReleaseInflateBuffers();
  ReleaseInflateBuffers();  // holding none is fine
  EXPECT_EQ(Inflate(Deflate(texts[0], 4)), texts[0]);
}

// Each thread has tables of its own: threads compressing and expanding at
// once get the forms and texts of a single thread.
TEST(MsgCompression, ThreadsCodeAtOnce) {
  std::vector<Bytes> texts;
  std::vector<Bytes> forms;
  for (std::uint32_t k = 0; k < 4; ++k) {
    texts.push_back(Corpus(k % 2 ? "mixed" : "text", 30000 + 7000 * k, 11 + k));
    forms.push_back(Deflate(texts.back(), CompressionMode(1 + k)));
  }
  std::vector<int> wrong(texts.size(), 0);
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    threads.emplace_back([&, k] {
      for (int round = 0; round < 20; ++round) {
        Bytes form(texts[k].size() + 4);
        form.resize(std::size_t(
            G_Deflate(texts[k].data(), int(texts[k].size()), form.data(), CompressionMode(1 + k))));
        Bytes text(texts[k].size());
        G_Inflate(form.data(), int(form.size()), text.data());
        if (form != forms[k] || text != texts[k]) ++wrong[k];
      }
      ReleaseDeflateBuffers();
      ReleaseInflateBuffers();
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(texts.size(), 0));
}

}  // namespace
