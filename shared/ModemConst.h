#pragma once

// Types and values that every part of the modem shares: the message record
// handed to the frame builder, the keying stream it returns, and the protocol
// codes. Text is 8-bit Windows-1251 held byte for byte in std::string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One entry per 48 kHz output sample: carrier phase 0 or 1 for frames, key
// state 0 or 1 for Morse code.
using ByteArray = std::vector<std::uint8_t>;

// Protocol codes (one byte on the settings file and in TProtocol.Protocol).
inline constexpr std::uint8_t ProtocolV20 = 0;     // "Ormel v2.0", 1800 Hz
inline constexpr std::uint8_t ProtocolV21 = 1;     // "Ormel v2.1 - Optimal", 2400 Hz
inline constexpr std::uint8_t ProtocolV22 = 2;     // "Ormel v2.2 - RS", 1800 Hz
inline constexpr std::uint8_t ProtocolMorse = 64;  // "Morse Code", 1000 Hz tone
inline constexpr std::uint8_t ProtocolTestTone = 255;

// The largest message body a station of this program sends, bytes: the
// transmit path reads files up to this size. A receiver refuses a compressed
// body that announces more, before it takes any room for it, since a few
// hundred bytes on the air can announce gigabytes.
inline constexpr std::size_t MaxMessageBytes = 4 * 1024 * 1024;

// The message to transmit, filled by the main window and read by the frame
// builder. Fields in the record's order.
struct TProtocol {
  std::uint8_t Protocol = ProtocolV20;
  std::string Spare = "0";  // always "0", never sent
  std::string Time;         // Round(UTC days x 100000) as decimal text
  std::string Header;       // MessageKind letter; the builder appends C/R and KeyMode
  std::string Rand1;        // decimal text, 0 to 98
  std::string Rand2;        // decimal text, 0 to 98
  std::string From;         // own call sign
  std::string Group;
  std::string For;             // addressee
  std::string FileName = "0";  // "0" when no file is sent
  std::string Body;            // text, whole file contents or answer text
  std::uint8_t KeyMode = 0;    // 0 to 5
};

// The periodic Blackman window (FillBlackmanWindow) that weights the
// 4096-point frames of the input spectrum and of the transmit band limiter;
// filled once when the main window is created, read-only afterwards.
inline std::vector<double> SpectrumWindow;
