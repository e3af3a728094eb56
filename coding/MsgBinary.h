#pragma once

// Byte-level helpers of the message compressor: little-endian words in byte
// buffers and the bit reversal that turns a canonical code (sent most
// significant bit first) into the value the LSB-first bit writer sends.
// Block moves and fills are std::memcpy and std::fill.

#include <cstdint>
#include <cstring>

namespace MsgBinary {

inline std::uint32_t Load32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

inline void Store32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

// Four or eight bytes in machine order, for comparing runs of bytes (and, on
// little-endian machines, for filling the bit reader).
inline std::uint32_t LoadWord32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline std::uint64_t LoadWord64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The low Bits bits (1 to 16) of Code in reverse order.
std::uint32_t ReverseBits(std::uint32_t Code, int Bits);

}  // namespace MsgBinary
