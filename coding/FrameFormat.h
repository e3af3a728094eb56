#pragma once

// The fixed pieces of the on-air frame that the frame builder and the frame
// decoder share: the symbol markers, the checksum text in front of every
// enciphered layer, the header fields, the Reed-Solomon block layout of
// ProtocolV22 and the time-keyed outer key word.
//
// A frame's symbol text is [VoxLeadIn] SyncPreamble StartMarker payload
// EndMarker, the payload being two uppercase hexadecimal digits per byte.
// The payload never holds "#", so the receiver's searches for the markers are
// unambiguous.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "coding/TReedSolomon.h"

// "012345" twelve times; the receiver synchronises on SyncPattern.
inline constexpr std::string_view SyncPattern = "012345";
inline constexpr std::string_view SyncPreamble =
    "012345012345012345012345012345012345012345012345012345012345012345012345";
inline constexpr std::string_view StartMarker = "B0F#";
// "#E0F#", twelve further "#" that let the receiver see the end ("###") and a
// closing "X" that only ends the last "#".
inline constexpr std::string_view EndMarker = "#E0F#############X";

// What the decoder cuts between: the end of the preamble with the start
// marker, and the start of the end marker.
inline constexpr std::string_view FrameStartCut = "45B0F#";
inline constexpr std::string_view FrameEndCut = "#E0F#";

// "F" repeated for about 1.3 s, in front of everything when VOX keying is on:
// 93 symbols at the slow alphabet of ProtocolV20 and ProtocolV22, 279 at the
// fast one of ProtocolV21.
std::string VoxLeadIn(std::uint8_t Protocol);

// Header fields sent in front of the body, each ended by one NUL.
inline constexpr int FrameFieldCount = 8;

// ProtocolV22: one Reed-Solomon codeword whose data block holds the length
// of the outer cipher text as two uppercase hexadecimal digits, the cipher
// text and random padding bytes (0 to 254) up to the block's end.
inline constexpr std::size_t RsLengthDigits = 2;
inline constexpr std::size_t RsMaxFrameBytes = RsDataBytes - RsLengthDigits;  // 221

// The Crc32 of Text as ten zero-padded unsigned decimal digits and "#"; put
// in front of every layer so that a receiver can tell a fitting key.
std::string FrameCrc(std::string_view Text);

// Whether Text starts with the FrameCrc of what follows its first "#"; when
// it does, Inner receives that rest.
bool CheckFrameCrc(std::string_view Text, std::string& Inner);

// Round(UtcNow x 1000), halves to even: the key time number (units of 86.4 s)
// of Simulation Stability keys. UtcNow is UTC in days since 1899-12-30.
std::int64_t KeyTimeNumber(double UtcNow);

// The outer key word of Simulation Stability traffic: the sync word followed
// by the decimal key time number.
std::string SyncKeyWord(std::string_view SyncWord, std::int64_t TimeNumber);
