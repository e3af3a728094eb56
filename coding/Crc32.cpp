#include "coding/Crc32.h"

#include <array>

namespace {

// The 256 remainders of each byte value, generated at compile time by eight
// reflected shift-and-XOR steps of the polynomial 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> CrcTable = MakeCrcTable();

}  // namespace

std::uint32_t Crc32(const void* Data, std::uint32_t Len) {
  const auto* bytes = static_cast<const std::uint8_t*>(Data);
  std::uint32_t reg = 0xFFFFFFFFu;
  for (std::uint32_t i = 0; i < Len; ++i) reg = (reg >> 8) ^ CrcTable[(reg ^ bytes[i]) & 0xFF];
  return reg ^ 0xFFFFFFFFu;
}

std::uint32_t Crc32(std::string_view Data) {
  return Crc32(Data.data(), static_cast<std::uint32_t>(Data.size()));
}
