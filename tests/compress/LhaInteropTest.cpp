// Our LH5 streams are the -lh5- method of LHA archives, and our LZHUF streams
// its -lh1- method: wrapped in a level-0 member header, an independent LHA
// extractor (lhasa's lha) must give the original bytes back. lhasa has no
// packer, so the other direction (our decoder on an archive written by
// another program) is not tested here.

#include "PackTestSupport.h"

#include "settings/compress/TPackCoder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace packtest;
namespace fs = std::filesystem;

namespace {

// CRC-16 of LHA archives: reflected polynomial 0xA001, initial value 0.
uint16_t Crc16(const std::string& bytes) {
  uint16_t crc = 0;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int i = 0; i < 8; ++i)
      crc =
          (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// One-member level-0 archive: header size, header checksum, "-lh5-", packed
// and original sizes, DOS time, attribute, level 0, name, CRC-16; then the
// packed bytes and the end-of-archive byte 0.
std::string LhaArchive(const std::string& method, const std::string& name,
                       const std::string& original, const std::string& packed) {
  std::string h = method;
  PutLe(h, static_cast<uint32_t>(packed.size()), 4);
  PutLe(h, static_cast<uint32_t>(original.size()), 4);
  PutLe(h, 0x5A210000, 4);  // 2025-01-01 00:00
  h.push_back(0x20);        // archive attribute
  h.push_back(0);           // level 0
  h.push_back(static_cast<char>(name.size()));
  h += name;
  PutLe(h, Crc16(original), 2);
  uint8_t sum = 0;
  for (unsigned char c : h) sum = static_cast<uint8_t>(sum + c);
  std::string out;
  out.push_back(static_cast<char>(h.size()));
  out.push_back(static_cast<char>(sum));
  return out + h + packed + std::string(1, '\0');
}

bool LhaPresent() { return std::system("command -v lha >/dev/null 2>&1") == 0; }

// Packs `original` with our coder of `method`, wraps the bare stream as an
// LHA member of `lhaMethod` and returns what lha extracts from it ("" when
// it refuses).
std::string ExtractWithLha(TPackMethod method, const std::string& lhaMethod,
                           const std::string& name, const std::string& original) {
  TPackCoder coder;
  std::string container;
  coder.CompressString(original, method, container);

  char pattern[] = "/tmp/orme-lha-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return "";
  const fs::path dir = pattern;
  const fs::path archive = dir / "member.lzh";
  std::ofstream(archive, std::ios::binary)
      << LhaArchive(lhaMethod, name, original, container.substr(21));
  const std::string command =
      "cd '" + dir.string() + "' && lha xfq '" + archive.string() + "' >/dev/null 2>&1";
  std::string extracted;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    extracted = s.str();
  }
  fs::remove_all(dir);
  return extracted;
}

}  // namespace

TEST(LhaInterop, LhasaExtractsOurLh5Streams) {
  if (!LhaPresent()) GTEST_SKIP() << "the lha extractor (Debian package lhasa) is not installed";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"listing.txt", ContactListing()},
      {"equal21.bin", std::string(21, 'A')},
      {"text.txt", EnglishText(300000, 4)},  // several blocks, matches across slides
      {"random.bin", RandomBytes(30000, 2)},
      {"runs.bin", std::string(100000, 'Z') + EnglishText(3000) + std::string(70000, '\0')},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractWithLha(TPackMethod::LH5, "-lh5-", c.name, c.bytes), c.bytes) << c.name;
}

TEST(LhaInterop, LhasaExtractsOurLzhufStreamsAsLh1) {
  if (!LhaPresent()) GTEST_SKIP() << "the lha extractor (Debian package lhasa) is not installed";
  // Long enough for several rebuilds of the adaptive tree.
  const std::string in = EnglishText(120000, 6) + RandomBytes(40000, 6) + std::string(3000, ' ');
  EXPECT_EQ(ExtractWithLha(TPackMethod::LZH, "-lh1-", "lzh.bin", in), in);
}
