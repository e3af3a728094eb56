#pragma once

// The transmit path's rules that need no window: which inner key a message
// is enciphered with, the longest keying streams that are sent, the pause
// between two beacon transmissions, and reading a file to send with its
// size checked first. Used by the Transmitter room.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "shared/ModemConst.h"

// Longest keying streams sent, in samples at 48000 per second: 29.8 s of a
// frame, twice that of Morse code.
inline constexpr std::size_t FrameStreamLimit = 1'431'808;
inline constexpr std::size_t MorseTxStreamLimit = 2'863'616;

// The limit for a stream of Protocol, and whether a stream of Length
// samples exceeds it (and is refused with "Message Too Much.").
std::size_t TxStreamLimit(std::uint8_t Protocol);
bool StreamTooLong(std::size_t Length, std::uint8_t Protocol);

// The address selectors as a message is addressed with them: their texts
// (Windows-1251) and item indices, -1 where none is chosen.
struct TTxAddresses {
  std::string CallSign, Group, For;
  int GroupIndex = -1;
  int ForIndex = -1;
};

// The KeyMode of a message: item indices of the group and addressee
// selectors (item 0 is "Each and All" and "Every One"), whether Simulation
// Stability is on, and the message's MessageKind letter. Answers ("A", "$")
// are keyed with the answered station's call sign whatever the addressing.
std::uint8_t ChooseKeyMode(int GroupIndex, int ForIndex, bool SimulationStability,
                           std::string_view Header);

// Milliseconds from the end of one beacon transmission to the next: the
// stream's duration in whole seconds, added as milliseconds (the interval
// has always been computed so; a peer cannot tell), the beacon delay and
// half a second.
std::int32_t BeaconIntervalMs(std::size_t StreamLength, std::int32_t BeaconDelaySeconds);

// The largest file the transmit path reads, in bytes. A frame carries at
// most 8948 payload bytes (the stream limit over the shortest run of two
// hexadecimal symbols), so a larger file fits only when it compresses more
// than 450 to 1, as long runs of one byte do and real files do not; reading
// and compressing it whole would hold the window for half a second and
// more per 4 MiB, and the memory of several copies of it.
inline constexpr std::uintmax_t MaxTxFileBytes = MaxMessageBytes;

// The whole file at Path, byte for byte. Throws std::runtime_error with a
// text for the operator when it is larger than MaxTxFileBytes (before
// anything is read), is not a regular file, or cannot be read.
std::string ReadTxFile(const std::filesystem::path& Path);
