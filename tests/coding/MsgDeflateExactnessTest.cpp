// The encoder's output is key material and goes on air, so any change to the
// match finder must keep every bit. These forms were recorded from the
// encoder before its match finder was tuned for speed; the corpus covers
// text, noise, runs and far repeats, at sizes across every window slide.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "coding/Crc32.h"
#include "coding/MsgCompression.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small fixed generator, so the corpus is the same on every library.
class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : State(seed) {}
  std::uint32_t Next() {
    State = State * 6364136223846793005u + 1442695040888963407u;
    return std::uint32_t(State >> 33);
  }
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint64_t State;
};

enum class Kind { Text, Noise, Runs, FarRepeats };

// Words from a small vocabulary, so repeats come at every distance.
void AppendText(Bytes& out, std::size_t size, Lcg& random) {
  static const char* const words[] = {"the ",   "frame ",  "carrier ", "of ", "station ",
                                      "sends ", "a ",      "message ", "to ", "group ",
                                      "and ",   "keys ",   "tone ",    "RS ", "73\n",
                                      "QRZ? ",  "signal ", "report ",  "59 ", "over\n"};
  while (out.size() < size) {
    const std::string w = words[random.Below(20)];
    out.insert(out.end(), w.begin(), w.end());
  }
  out.resize(size);
}

Bytes Corpus(Kind kind, std::size_t size, std::uint64_t seed) {
  Lcg random(seed);
  Bytes out;
  out.reserve(size);
  switch (kind) {
    case Kind::Text:
      AppendText(out, size, random);
      break;
    case Kind::Noise:
      // Skewed bytes: short chance matches at all distances.
      while (out.size() < size) out.push_back(std::uint8_t(random.Below(16) * random.Below(16)));
      break;
    case Kind::Runs:
      // The byte is drawn before the length, in two statements so that the
      // corpus does not depend on the compiler's order of argument
      // evaluation.
      while (out.size() < size) {
        const auto value = std::uint8_t(random.Below(4));
        out.insert(out.end(), random.Below(300) + 1, value);
      }
      out.resize(size);
      break;
    case Kind::FarRepeats:
      // Noise with copies of earlier stretches from up to 300,000 bytes back,
      // some of them altered, so longer matches compete at far distances.
      while (out.size() < size) {
        if (out.size() > 1000 && random.Below(3) == 0) {
          const std::size_t back =
              1 + random.Below(std::uint32_t(std::min<std::size_t>(out.size(), 300000)));
          const std::size_t length = 3 + random.Below(random.Below(2) ? 8 : 400);
          const std::size_t from = out.size() - back;
          for (std::size_t k = 0; k < length; ++k) out.push_back(out[from + k]);
          if (random.Below(2)) out.back() ^= 1;
        } else {
          for (int k = random.Below(40); k >= 0; --k) out.push_back(std::uint8_t(random.Next()));
        }
      }
      out.resize(size);
      break;
  }
  return out;
}

struct Case {
  Kind kind;
  std::size_t size;  // bytes
  std::uint64_t seed;
  std::uint32_t crc[4];  // CRC-32 of the whole form in modes 1 to 4
};

TEST(MsgDeflate, FormsAreUnchanged) {
  const Case cases[] = {
      {Kind::Text, 4, 1, {0x452BBB9F, 0x452BBB9F, 0x452BBB9F, 0x452BBB9F}},
      {Kind::Text, 5, 2, {0x5FF02A9B, 0x5FF02A9B, 0x5FF02A9B, 0x5FF02A9B}},
      {Kind::Text, 31, 3, {0xBA31ABE3, 0xBA31ABE3, 0xBA31ABE3, 0xBA31ABE3}},
      {Kind::Text, 200, 4, {0x70F510A7, 0x70F510A7, 0x70F510A7, 0x70F510A7}},
      {Kind::Text, 3000, 5, {0xAA86C02A, 0x8CC8AFB5, 0x4D25F706, 0x34F88F55}},
      {Kind::Text, 8191, 6, {0x23CB6702, 0x74CF7E35, 0x97548A7F, 0x5BF07A9C}},
      {Kind::Text, 8193, 7, {0x73755FB1, 0x1C2E0D87, 0xBE3EA4C8, 0xFC7A16AB}},
      {Kind::Text, 20000, 8, {0x4948BACD, 0x99F57170, 0xDF027834, 0x9613963C}},
      {Kind::Text, 70000, 9, {0xFB994215, 0xB97172CB, 0x60D7C651, 0x0880D622}},
      {Kind::Text, 270000, 10, {0xAA865923, 0x6624863D, 0xCD001D0C, 0x3620C3FB}},
      {Kind::Noise, 100, 11, {0x52C584E6, 0x52C584E6, 0x52C584E6, 0x52C584E6}},
      {Kind::Noise, 8192, 12, {0x37A54343, 0x8B41F119, 0x86576907, 0x86576907}},
      {Kind::Noise, 9000, 13, {0x389ED0CF, 0xF3B7DD85, 0xDA72CE3F, 0xDA72CE3F}},
      {Kind::Noise, 66000, 14, {0x3CC193A3, 0x89D73574, 0x1489692F, 0xD5309C6E}},
      {Kind::Runs, 1000, 15, {0x58B51CE4, 0x58B51CE4, 0xC0C41D9E, 0x3CC773AC}},
      {Kind::Runs, 50000, 16, {0x76239287, 0x5FC5355C, 0x3E3B0D9D, 0x2BC1EF1C}},
      {Kind::FarRepeats, 8192, 17, {0x650D52D7, 0xB32C4F09, 0xB32C4F09, 0xB32C4F09}},
      {Kind::FarRepeats, 70000, 18, {0xB89400FF, 0x239F1700, 0x627A4008, 0x68816B42}},
      {Kind::FarRepeats, 140000, 19, {0xB069FAD7, 0x2A9C488A, 0x00B820DB, 0x5484ABDB}},
      {Kind::FarRepeats, 270000, 20, {0x94C1FDD8, 0xD6642110, 0x3ACBFFC7, 0x06EEBA1A}},
  };
  for (const Case& c : cases) {
    const Bytes source = Corpus(c.kind, c.size, c.seed);
    for (int mode = 1; mode <= 4; ++mode) {
      Bytes form(source.size() + 4);
      const int length =
          G_Deflate(source.data(), int(source.size()), form.data(), CompressionMode(mode));
      EXPECT_EQ(Crc32(form.data(), std::uint32_t(length)), c.crc[mode - 1])
          << "kind " << int(c.kind) << ", " << c.size << " bytes, seed " << c.seed << ", mode "
          << mode;
    }
  }
}

}  // namespace
