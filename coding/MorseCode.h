#pragma once

// Morse keying: turns the message text into a key-down/key-up stream with one
// entry per 48 kHz output sample, which the transmit path plays as a keyed
// 1000 Hz tone. Text is Windows-1251; Latin and Cyrillic letters share codes.

#include <cstddef>
#include <string_view>

#include "shared/ModemConst.h"

inline constexpr std::size_t MorseUnitSamples = 2500;  // one dot, about 52 ms
// No character is started once the stream holds more than this many samples.
inline constexpr std::size_t MorseStreamLimit = 2880000;

// The code of a small letter, digit or punctuation mark as '0' (dot) and '1'
// (dash) elements from the first; empty for any other character.
std::string_view MorseCodeOf(char Ch);

// Replaces Stream with the keying of Text (1 = key down, 0 = key up). Capital
// letters are keyed as small ones.
void BuildMorseStream(std::string_view Text, ByteArray& Stream);
