/*
 * Implements the text helpers: replacing one text with another, and converting between byte
 * strings and uppercase hexadecimal. HexToBytes parses each pair through HexToInt, so both stop at
 * the same characters.
 */
#include "coding/TextRoutines.h"

#include <stdexcept>

std::string ReplaceText(std::string_view S, std::string_view Old, std::string_view New,
                        bool FirstOnly) {
  std::string result(S);
  if (Old.empty()) return result;
  if (!FirstOnly && New.find(Old) != std::string_view::npos)
    throw std::invalid_argument("ReplaceText: the new text contains the old one");
  // Each search starts again at position 0, so text made by an earlier replacement can match
  // again: with S "abb", Old "ab" and New "a", two passes give "a".
  for (auto at = result.find(Old); at != std::string::npos; at = result.find(Old)) {
    result.replace(at, Old.size(), New);
    if (FirstOnly) break;
  }
  return result;
}

namespace {

// Value of an uppercase hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char HexDigits[] = "0123456789ABCDEF";

}  // namespace

std::int64_t HexToInt(std::string_view S) {
  std::uint64_t value = 0;  // unsigned so that long texts wrap instead of overflowing
  for (char c : S) {
    const int digit = HexDigitValue(c);
    if (digit < 0) break;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return static_cast<std::int64_t>(value);
}

std::string BytesToHex(std::string_view S) {
  std::string hex;
  hex.reserve(S.size() * 2);
  for (char c : S) {
    const auto byte = static_cast<unsigned char>(c);
    hex += HexDigits[byte >> 4];
    hex += HexDigits[byte & 0x0F];
  }
  return hex;
}

std::string HexToBytes(std::string_view S) {
  std::string bytes;
  bytes.reserve(S.size() / 2);
  for (std::size_t i = 0; i + 1 < S.size(); i += 2)
    bytes += static_cast<char>(HexToInt(S.substr(i, 2)) & 0xFF);
  return bytes;
}
