#pragma once

// The frame builder: turns one message record into the keying stream of one
// on-air frame. Called by the main window's transmit path for ProtocolV20,
// ProtocolV21 and ProtocolV22 (Morse text has a builder of its own).
//
// Layers, innermost first: the body is compressed when that makes it shorter
// (Header gains "C", else "R"), gets its FrameCrc and is enciphered with the
// inner key of its KeyMode (Header gains the KeyMode digit); the eight header
// fields and the coded body are joined by NUL characters, get the outer
// FrameCrc and are enciphered with the outer key; ProtocolV22 wraps the result
// in one Reed-Solomon codeword. The bytes go on air as hexadecimal symbols
// between the frame markers, each symbol a run of one carrier phase.

#include "shared/ModemConst.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// What the builder reads from the windows at the moment of sending; the main
// window fills it for each transmission.
struct TTxFrameSettings {
  bool VoxOn = false;                          // the settings dialog's VOX box is checked
  bool SimulationStabilityOn = false;          // outer key from the sync word and the clock
  std::string SyncWord;                        // the settings dialog's sync word
  std::string GroupText;                       // text of the group selector
  std::size_t GroupIndex = 0;                  // item index of the group selector
  std::string ForText;                         // text of the addressee selector
  std::size_t ForIndex = 0;                    // item index of the addressee selector
  std::span<const std::string> GroupWords;     // one key word per group item
  std::span<const std::string> PersonalWords;  // one key word per addressee item
  std::string BuiltInKeyWord2;                 // the network's key word, from the installation
  // UTC in days since 1899-12-30; read only when SimulationStabilityOn.
  std::function<double()> UtcNow;
  // Shows a warning dialog with an OK button ("Message Too Much.").
  std::function<void(std::string_view)> ShowWarning;
  // Processes pending window messages; called after every symbol written.
  std::function<void()> ProcessMessages;
};

// Builds the frame's symbol text (all layers and markers, no keying yet).
// Frame is changed in place: Header gains the "C"/"R" letter and the KeyMode
// digit, Body becomes the coded body. Returns an empty text, after showing
// "Message Too Much.", when a ProtocolV22 frame does not fit its block.
// Throws std::invalid_argument for a KeyMode above 5 and std::out_of_range
// when the selected item has no entry in its key-word list.
std::string BuildTxSymbols(TProtocol& Frame, const TTxFrameSettings& Settings);

// Builds the keying stream of one frame: one byte (carrier phase 0 or 1) per
// 48 kHz sample, the first run holding 0 and the phase changing after every
// symbol. A stream that grows past 1,440,000 samples is cut after the symbol
// that passed that limit. Stream is empty when the frame does not fit
// (ProtocolV22 only). Frame is changed as by BuildTxSymbols, so callers pass
// a copy of their message.
void BuildTxStream(TProtocol& Frame, ByteArray& Stream, const TTxFrameSettings& Settings);

// Longest stream before the builder stops adding symbols, in samples.
inline constexpr std::size_t TxStreamCutSamples = 1'440'000;
