/*
 * Builds a compile-time table of every byte with its bits reversed, and uses two lookups in it to
 * reverse the low 1 to 16 bits of a code.
 */
#include "coding/MsgBinary.h"

#include <array>

#include "shared/Assert.h"

namespace MsgBinary {
namespace {

// Every byte value with its eight bits in reverse order.
constexpr std::array<std::uint8_t, 256> ReversedBytes = [] {
  std::array<std::uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    int r = 0;
    // Bit b of v goes to bit 7 - b of r.
    for (int bit = 0; bit < 8; ++bit)
      if (v & (1 << bit)) r |= 0x80 >> bit;
    table[v] = std::uint8_t(r);
  }
  return table;
}();

}  // namespace

std::uint32_t ReverseBits(std::uint32_t Code, int Bits) {
  ORME_ASSERT(Bits >= 1 && Bits <= 16);
  // The reversed low byte becomes the high half and the reversed second byte the low half, so all
  // 16 bits come out reversed; the shift keeps the top Bits of them. Example: Code 1, Bits 3 gives
  // 0x8000 >> 13 = 4 (binary 100).
  const std::uint32_t reversed16 =
      std::uint32_t(ReversedBytes[Code & 0xFF]) << 8 | ReversedBytes[(Code >> 8) & 0xFF];
  return reversed16 >> (16 - Bits);
}

}  // namespace MsgBinary
