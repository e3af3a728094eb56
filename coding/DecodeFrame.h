#pragma once

// The receiving half of the on-air frame, free of windows: from the symbols
// recorded between synchronisation and frame end to the checked fields and
// body of one message. The main window's decoder calls it and then acts on
// the result (status bar, clock, saved files, answers, display and log).
//
// Steps: cut the hexadecimal text between "45B0F#" and "#E0F#" into bytes;
// for ProtocolV22 correct the Reed-Solomon codeword and take the
// length-prefixed block; try the four outer keys until a FrameCrc fits; split
// the eight header fields at NUL; decipher the body with the inner key of its
// KeyMode digit, check its FrameCrc and inflate it when marked "C".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What the decoder reads from the windows when a frame has ended.
struct TRxFrameSettings {
  std::uint8_t Protocol = 0;     // the receiver's protocol code
  bool AllCallDisabled = false;  // "Disable All Call" checked and enabled
  bool SimulationStabilityOn = false;
  std::string SyncWord;                        // the settings dialog's sync word
  std::string GroupText;                       // text of the own group selector
  std::size_t GroupIndex = 0;                  // its item index
  std::string CallSignText;                    // text of the own call-sign selector
  std::size_t CallSignIndex = 0;               // its item index
  std::span<const std::string> GroupWords;     // one key word per group item
  std::span<const std::string> CallSignWords;  // one key word per call-sign item
  std::string BuiltInKeyWord1;                 // the network's key words, from the installation
  std::string BuiltInKeyWord2;
  double UtcNow = 0;             // UTC in days since 1899-12-30, read for this decode
  std::int64_t RxTimeStamp = 0;  // arrival time, Round(UtcNow x 100000) at synchronisation
};

enum class TRxFrameStatus {
  NoKeyFits,         // no outer key gives a fitting FrameCrc: nothing is known
  TooFewFields,      // fewer than eight NUL-ended header fields
  InnerCheckFailed,  // the body's FrameCrc does not fit (wrong or missing inner key)
  Accepted,
};

// One decoded frame. The fields are filled for every status but NoKeyFits
// (the decoder remembers the sender and kind of such frames too); only an
// Accepted frame is shown.
struct TRxFrame {
  TRxFrameStatus Status = TRxFrameStatus::NoKeyFits;
  // ProtocolV22: bytes corrected by the Reed-Solomon decoder, -1 when the
  // codeword could not be corrected (decoding goes on with it unchanged).
  std::optional<int> ErrorsCorrected;
  int OuterKey = -1;  // the key that fitted: 0 built-in, 1 time T, 2 T + 1, 3 T - 1
  std::string RxTime, RxHeader, RxRand1, RxRand2, RxFrom, RxGroup, RxFor, RxFileName, RxBody;
  // The frame's time differs from its arrival by more than 60 units of
  // 0.864 s; set for Accepted frames only.
  bool Skew = false;

  // The three characters of RxHeader (MessageKind, "C"/"R", KeyMode digit),
  // NUL where the header is shorter.
  char Kind() const { return HeaderChar(0); }
  char Coding() const { return HeaderChar(1); }
  char Digit() const { return HeaderChar(2); }

 private:
  char HeaderChar(std::size_t i) const { return i < RxHeader.size() ? RxHeader[i] : '\0'; }
};

// Decodes the recorded frame symbols. A damaged compressed body lets the
// decompressor's exception through, one that announces more than
// MaxMessageBytes throws std::runtime_error before it is expanded, and a
// time field of an accepted frame
// that StampValue cannot read as a decimal integer throws
// std::invalid_argument; the caller shows the text and drops the frame.
TRxFrame DecodeFrame(std::string_view FrameSymbols, const TRxFrameSettings& Settings);

// The clock skew limit, in units of 10^-5 day.
inline constexpr std::int64_t MaxFrameSkew = 60;
