#pragma once
// The 21-byte header that opens every compressed container, and the method
// numbers with the three-letter codes it carries. Written and read by
// TPackCoder.

#include <array>
#include <cstdint>
#include <string>

enum class TPackMethod : uint8_t {
  NON = 0,  // bytes copied unchanged
  RLE = 1,  // run-length coder
  LZH = 2,  // LZHUF coder
  CUS = 3,  // custom coder supplied through TPackCoder's handlers
  LH5 = 4,  // LH5 coder
};

// The three-letter code of a method, in the order a header code is looked up.
inline constexpr std::array<const char*, 5> PackMethodCodes = {"NON", "RLE", "LZH", "CUS", "LH5"};

// 21 bytes, no padding, integers little-endian.
struct TPackHeader {
  static constexpr int32_t Size = 21;  // bytes
  static constexpr std::array<uint8_t, 5> MagicBytes = {0x53, 0x50, 0x49, 0x53, 0x1A};

  std::array<uint8_t, 5> Magic = MagicBytes;
  std::array<char, 3> MethodCode = {'N', 'O', 'N'};
  int32_t UncompressedSize = 0;  // bytes
  uint8_t ArchiveType = 0;       // 0; anything else is refused on reading
  int32_t Checksum = 0;          // sum of the uncompressed bytes plus the key, mod 2^32
  int32_t Lock = 0;              // 0 unlocked, 2 scrambled with a key

  std::array<uint8_t, Size> ToBytes() const;
  static TPackHeader FromBytes(const std::array<uint8_t, Size>& bytes);
  bool HasMagic() const { return Magic == MagicBytes; }
  std::string Code() const { return {MethodCode.begin(), MethodCode.end()}; }
};
