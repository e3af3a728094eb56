#pragma once
// Sizes of the LH5 stream shared by its decoder and encoder.

#include <cstdint>

namespace lh5 {

inline constexpr int WindowBits = 13;
inline constexpr int WindowSize = 1 << WindowBits;               // 8192 bytes
inline constexpr int MaxMatch = 256;                             // bytes
inline constexpr int Threshold = 3;                              // shortest match, bytes
inline constexpr int CSymbols = 256 + MaxMatch - Threshold + 1;  // 510
inline constexpr int PSymbols = WindowBits + 1;                  // 14 position classes
inline constexpr int TSymbols = 16 + 3;                          // 19 code-length symbols
inline constexpr int CountBits = 9;                              // bits of the C length count
inline constexpr int TCountBits = 5;
inline constexpr int PCountBits = 4;
inline constexpr int TSpecial = 3;        // T lengths get a zero-run field after this many
inline constexpr int MaxCodeLength = 16;  // bits

// Number of significant bits of p (0 for 0): the position class.
inline int PositionClass(unsigned p) {
  int c = 0;
  while (p != 0) {
    ++c;
    p >>= 1;
  }
  return c;
}

}  // namespace lh5
