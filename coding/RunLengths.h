#pragma once

// On-air symbol alphabet and run lengths: every frame symbol is sent as a run
// of carrier samples of one phase whose length (at 48000 samples per second)
// encodes the symbol, and the phase changes after every symbol. The frame
// builder expands its symbol text with AppendSymbolRun; the receiver's slicer
// measures the runs again.

#include <array>
#include <cstdint>
#include <string_view>

#include "shared/ModemConst.h"

// The symbols in table order: the sixteen uppercase hexadecimal digits, "#"
// (marker) and "X" (closes the last "#" of a frame; never sliced).
inline constexpr std::string_view FrameSymbolAlphabet = "0123456789ABCDEF#X";

// Samples per run, in FrameSymbolAlphabet order. ProtocolV20 and ProtocolV22:
// digit k lasts 80 + 40k samples, "#" 720.
inline constexpr std::array<std::int32_t, 18> RunLengthsV20 = {
    80, 120, 160, 200, 240, 280, 320, 360, 400, 440, 480, 520, 560, 600, 640, 680, 720, 1100};
// ProtocolV21: digit k lasts 80 + 10k samples, "#" 250 (not 240).
inline constexpr std::array<std::int32_t, 18> RunLengthsV21 = {
    80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 250, 1100};

// Samples in the run of Symbol for a frame protocol (ProtocolV20, ProtocolV21,
// ProtocolV22); 0 for a character outside the alphabet or another protocol.
std::int32_t SymbolRunLength(char Symbol, std::uint8_t Protocol);

// Appends the run of Symbol to Stream, every sample holding Phase (0 or 1),
// then inverts Phase for the next symbol. A stream starts with Phase 0, so
// its first run holds 0 and neighbouring runs always differ. Throws
// std::invalid_argument (Stream and Phase unchanged) when Symbol has no run
// in Protocol.
void AppendSymbolRun(ByteArray& Stream, char Symbol, std::uint8_t Protocol, std::uint8_t& Phase);
