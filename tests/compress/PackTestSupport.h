#pragma once
// Helpers shared by the container and coder tests: byte strings from hex,
// an MSB-first bit writer for hand-made streams, containers with a chosen
// header, generated corpora, and a direct run of one coder.

#include "settings/compress/CoderEngine.h"
#include "settings/compress/TPackHeader.h"
#include "settings/compress/TStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace packtest {

std::string Hex(const std::string& hex);      // "41 94 03" -> bytes
std::string ToHex(const std::string& bytes);  // bytes -> "41 94 03"
uint32_t ByteSum(const std::string& bytes);

// Packs bits most significant first; Bytes() pads the last byte with zeros.
class TBitWriter {
 public:
  void Put(int n, unsigned value);  // the n low bits of value
  std::string Bytes() const;
  size_t BitCount() const { return Bits.size(); }

 private:
  std::vector<bool> Bits;
};

// A container with the given header fields around coded bytes.
std::string Container(const std::string& code, int32_t size, int32_t checksum,
                      const std::string& coded, int32_t lock = 0, uint8_t archiveType = 0);

// Runs one coder over input through the engine, as the container does.
std::string RunOne(bool compressing, TPackMethod method, const std::string& input,
                   int32_t uncompressedSize = 0);

// Deterministic corpora.
std::string EnglishText(size_t bytes, uint32_t seed = 1);  // words, punctuation, CR LF lines
std::string RandomBytes(size_t bytes, uint32_t seed = 1);
// The contact list's file listing: 1152 comma-text lines, CR LF ended.
std::string ContactListing();

}  // namespace packtest
