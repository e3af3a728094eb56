#pragma once

// Text helpers shared by the frame builder, the frame decoder and the settings
// dialog's hexadecimal command strings. Texts are byte strings (8-bit
// Windows-1251); hexadecimal digits are uppercase only.

#include <cstdint>
#include <string>
#include <string_view>

// S with the first occurrence of Old replaced by New; S itself when Old does
// not occur (or is empty). With FirstOnly false every occurrence is replaced,
// the search starting again at the beginning after each replacement; New must
// then not contain Old (std::invalid_argument otherwise, as the search would
// never end).
std::string ReplaceText(std::string_view S, std::string_view Old, std::string_view New,
                        bool FirstOnly);

// Reads uppercase hexadecimal digits from the first character on and stops at
// the first other character (lower-case letters included). An empty text
// gives 0; digits beyond sixteen shift the older ones out (64-bit wrap).
std::int64_t HexToInt(std::string_view S);

// Two uppercase hexadecimal digits per byte, high digit first.
std::string BytesToHex(std::string_view S);

// One byte per pair of characters from the start, the low eight bits of
// HexToInt of the pair; an odd last character is ignored.
std::string HexToBytes(std::string_view S);
