#pragma once

// The three alphabets of the compressed message stream and their tables,
// shared by the encoder and the decoder:
//  - literal/length: 0..255 bytes, 256..269 lengths 3..16, 270..285 lengths
//    17..144 with an extra field, 286 a long length 145 + v with v sent in
//    7-bit groups;
//  - distance: 64 symbols, each a base and an extra field, distances 1..262144;
//  - code length: 0..14 a length, 15..19 repeats of the previous length.

#include <array>
#include <bit>
#include <cstdint>

namespace MsgAlphabets {

inline constexpr int LiteralLengthSymbols = 287;
inline constexpr int DistanceSymbols = 64;
inline constexpr int CodeLengthSymbols = 20;
inline constexpr int MaxCodeBits = 14;       // literal/length and distance codes
inline constexpr int MaxCodeLengthBits = 7;  // the code-length code

inline constexpr int BlockSymbols = 8192;     // symbols of every block but the last
inline constexpr int StoredCountBase = 8192;  // a stored block holds its count byte + this
inline constexpr int FirstLengthSymbol = 256;
inline constexpr int FirstExtraLengthSymbol = 270;
inline constexpr int LongLengthSymbol = 286;
inline constexpr int MinMatch = 3;
inline constexpr int LongLengthBase = 145;
inline constexpr int MaxMatch = 2097296;  // 145 + 2^21 - 1, bytes

// Symbols 270..285: base length and width of the extra field.
inline constexpr std::array<int, 16> LengthBase = {17, 19, 21, 23, 25, 27, 29, 31,
                                                   33, 37, 41, 45, 49, 57, 65, 81};
inline constexpr std::array<int, 16> LengthExtra = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 6};

// Distance symbols 0..63: base distance and width of the extra field.
// clang-format off
inline constexpr std::array<int, DistanceSymbols> DistanceExtra = {
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1,   2, 2, 2, 2,   3, 3, 3, 3,   4, 4, 4, 4,
    5, 5, 5, 5,   6, 6, 6, 6,   7, 7, 7, 7,   8, 8, 8, 8,
    9, 9, 9, 9,   10, 10, 10, 10,   11, 11, 11, 11,   12, 12, 12, 12,
    13, 13, 13, 13,
    15, 15,   16, 16};
// clang-format on
inline constexpr std::array<int, DistanceSymbols> DistanceBase = [] {
  std::array<int, DistanceSymbols> base{};
  int next = 1;
  for (int s = 0; s < DistanceSymbols; ++s) {
    base[s] = next;
    next += 1 << DistanceExtra[s];
  }
  return base;
}();

// Order in which the code-length code's lengths are sent.
inline constexpr std::array<int, CodeLengthSymbols> CodeLengthOrder = {
    9, 10, 8, 15, 7, 11, 0, 6, 16, 5, 12, 4, 17, 13, 3, 18, 19, 2, 1, 14};

// Code-length symbols 15..19: the fewest repeats each stands for and the
// width of its extra field.
inline constexpr int FirstRepeatSymbol = 15;
inline constexpr std::array<int, 5> RepeatBase = {2, 3, 5, 9, 17};
inline constexpr std::array<int, 5> RepeatExtra = {0, 1, 2, 3, 7};
inline constexpr int MaxRepeat = 144;
inline constexpr int InitialPreviousLength = 7;

// Code lengths of the fixed block's literal/length code (25 of 7 bits, 150 of
// 8, 112 of 9); its distances are plain 6-bit fields.
inline constexpr int FixedDistanceBits = 6;
inline constexpr std::array<std::uint8_t, LiteralLengthSymbols> FixedLengths = [] {
  std::array<std::uint8_t, LiteralLengthSymbols> len{};
  for (int s = 0; s < LiteralLengthSymbols; ++s)
    len[s] = s == 0 ? 7 : s <= 142 ? 8 : s <= 254 ? 9 : s == 255 ? 8 : s <= 279 ? 7 : 8;
  return len;
}();

// The literal/length symbol of every match length below LongLengthBase.
inline constexpr std::array<std::uint16_t, LongLengthBase> ShortLengthSymbols = [] {
  std::array<std::uint16_t, LongLengthBase> symbol{};
  for (int length = MinMatch; length < LongLengthBase; ++length) {
    int s = 0;
    while (s < 15 && LengthBase[s + 1] <= length) ++s;
    symbol[length] = std::uint16_t(length <= 16 ? length + FirstLengthSymbol - MinMatch
                                                : FirstExtraLengthSymbol + s);
  }
  return symbol;
}();

// The literal/length symbol of a match length (3 to MaxMatch).
inline int LengthSymbol(int length) {
  return length < LongLengthBase ? ShortLengthSymbols[length] : LongLengthSymbol;
}

// Width of all extra bits that follow a length's code: the table's width, or
// the long length's one, two or three groups (8, 16 or 23 bits).
inline int LengthExtraWidth(int length) {
  const int symbol = LengthSymbol(length);
  if (symbol < FirstExtraLengthSymbol) return 0;
  if (symbol < LongLengthSymbol) return LengthExtra[symbol - FirstExtraLengthSymbol];
  const int v = length - LongLengthBase;
  return v < 128 ? 8 : v < 16384 ? 16 : 23;
}

// The distance symbol of a distance (1 to 262144). Above 8, each power of two
// holds four symbols (two from 65537 on).
inline int DistanceSymbol(int distance) {
  if (distance <= 8) return distance - 1;
  const unsigned x = unsigned(distance - 1);
  const int top = std::bit_width(x) - 1;  // 3..17
  if (top <= 15) return 8 + 4 * (top - 3) + int((x >> (top - 2)) & 3);
  return 60 + 2 * (top - 16) + int((x >> (top - 1)) & 1);
}

}  // namespace MsgAlphabets
