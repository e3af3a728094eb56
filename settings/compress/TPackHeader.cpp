/*
 * Converts the header to its 21-byte form and back. The magic takes bytes 0-4, the method code
 * 5-7, the size 8-11, the archive type 12, the checksum 13-16 and the lock 17-20. Integers are
 * packed byte by byte, so the layout does not depend on the host's byte order.
 */
#include "settings/compress/TPackHeader.h"

#include <algorithm>

namespace {

// Lowest byte first: 0x01020304 is written as 04 03 02 01.
void PutInt32(uint8_t* at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Builds the value from byte 3 down to byte 0, reversing PutInt32.
int32_t GetInt32(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return static_cast<int32_t>(v);
}

}  // namespace

std::array<uint8_t, TPackHeader::Size> TPackHeader::ToBytes() const {
  std::array<uint8_t, Size> b{};
  std::copy(Magic.begin(), Magic.end(), b.begin());
  std::copy(MethodCode.begin(), MethodCode.end(), b.begin() + 5);
  PutInt32(&b[8], UncompressedSize);
  b[12] = ArchiveType;
  PutInt32(&b[13], Checksum);
  PutInt32(&b[17], Lock);
  return b;
}

TPackHeader TPackHeader::FromBytes(const std::array<uint8_t, Size>& b) {
  TPackHeader h;
  std::copy(b.begin(), b.begin() + 5, h.Magic.begin());
  std::copy(b.begin() + 5, b.begin() + 8, h.MethodCode.begin());
  h.UncompressedSize = GetInt32(&b[8]);
  h.ArchiveType = b[12];
  h.Checksum = GetInt32(&b[13]);
  h.Lock = GetInt32(&b[17]);
  return h;
}
