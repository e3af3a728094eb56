#include "coding/DecodeFrame.h"

#include "coding/FrameFormat.h"
#include "coding/MessageCipher.h"
#include "coding/MsgCompression.h"
#include "coding/TReedSolomon.h"
#include "coding/TextRoutines.h"
#include "shared/DayCount.h"
#include "shared/ModemConst.h"

#include <array>
#include <stdexcept>

namespace {

// The frame's bytes: the hexadecimal text after the first "45B0F#" up to the
// first "#E0F#" behind it (from the start when the start marker is missing;
// nothing when the end marker is).
std::string CutFrame(std::string_view FrameSymbols) {
  const auto start = FrameSymbols.find(FrameStartCut);
  if (start != std::string_view::npos) FrameSymbols.remove_prefix(start + FrameStartCut.size());
  const auto end = FrameSymbols.find(FrameEndCut);
  if (end == std::string_view::npos) return {};
  return HexToBytes(FrameSymbols.substr(0, end));
}

// Corrects the ProtocolV22 codeword (cut or zero-padded to 255 bytes) and
// returns the length-prefixed frame bytes of its block.
std::string ReedSolomonFrame(const std::string& Bytes, std::optional<int>& ErrorsCorrected) {
  std::string received = Bytes.substr(0, RsCodewordBytes);
  received.resize(RsCodewordBytes, '\0');
  std::string decoded(RsCodewordBytes, '\0');
  ReedSolomon.ClearBuffers();
  ErrorsCorrected = ReedSolomon.Decode(received.data(), decoded.data());
  const std::string_view block = std::string_view(decoded).substr(RsParityBytes);
  const auto length = static_cast<std::size_t>(HexToInt(block.substr(0, RsLengthDigits)));
  return std::string(block.substr(RsLengthDigits, length));
}

// Key 0 (the network's built-in word), then the sync word with the key time
// numbers T, T + 1 and T - 1; all derived before the first trial.
std::array<std::string, 4> OuterKeys(const TRxFrameSettings& Settings) {
  const bool allCallShut = Settings.AllCallDisabled && Settings.SimulationStabilityOn;
  const std::int64_t t = KeyTimeNumber(Settings.UtcNow);
  return {DeriveKey(allCallShut ? Settings.BuiltInKeyWord1 : Settings.BuiltInKeyWord2),
          DeriveKey(SyncKeyWord(Settings.SyncWord, t)),
          DeriveKey(SyncKeyWord(Settings.SyncWord, t + 1)),
          DeriveKey(SyncKeyWord(Settings.SyncWord, t - 1))};
}

// Splits up to eight NUL-ended fields off the outer text; the body is the
// rest (further NULs included), or the whole text when fewer fields end.
// Returns the number of fields found.
int SplitFields(const std::string& Outer, TRxFrame& Frame) {
  std::string* const fields[FrameFieldCount] = {&Frame.RxTime,  &Frame.RxHeader,  &Frame.RxRand1,
                                                &Frame.RxRand2, &Frame.RxFrom,    &Frame.RxGroup,
                                                &Frame.RxFor,   &Frame.RxFileName};
  std::size_t at = 0;
  int found = 0;
  while (found < FrameFieldCount) {
    const auto nul = Outer.find('\0', at);
    if (nul == std::string::npos) break;
    fields[found++]->assign(Outer, at, nul - at);
    at = nul + 1;
  }
  Frame.RxBody = found == FrameFieldCount ? Outer.substr(at) : Outer;
  return found;
}

// The receiver's inner key word for the frame's KeyMode digit: its own group
// for group traffic, its own call sign for addressed traffic and answers.
// Empty optional for "0" and unknown digits (the body is not deciphered);
// Missing is set when the selected item has no key-word entry.
std::optional<std::string> InnerKeyWord(char Digit, const TRxFrameSettings& Settings,
                                        bool& Missing) {
  const auto entry = [&Missing](std::span<const std::string> Words,
                                std::size_t Index) -> std::optional<std::string> {
    if (Index < Words.size()) return Words[Index];
    Missing = true;
    return std::nullopt;
  };
  switch (Digit) {
    case '1':
      return Settings.GroupText;
    case '2':
      return entry(Settings.GroupWords, Settings.GroupIndex);
    case '3':
    case '5':
      return Settings.CallSignText;
    case '4':
      return entry(Settings.CallSignWords, Settings.CallSignIndex);
    default:
      return std::nullopt;
  }
}

// The header may announce up to 2^31 - 1 bytes however short the stream
// behind it, and a few hundred bytes of runs do expand to hundreds of
// megabytes. No station of this program sends a body larger than
// MaxMessageBytes, so a larger one is refused from its header alone, before
// any room is taken; a smaller one is expanded straight into the result.
std::string Inflate(const std::string& Deflated) {
  const int length = G_GetInflatedLength(Deflated.data(), static_cast<int>(Deflated.size()));
  if (static_cast<std::size_t>(length) > MaxMessageBytes)
    throw std::runtime_error("The received message would expand to " + std::to_string(length) +
                             " bytes; a message holds at most " +
                             std::to_string(MaxMessageBytes) + " bytes");
  std::string body(static_cast<std::size_t>(length), '\0');
  G_Inflate(Deflated.data(), static_cast<int>(Deflated.size()), body.data());
  ReleaseInflateBuffers();
  return body;
}

bool IsSkewed(std::int64_t FrameTime, std::int64_t Arrival) {
  // Unsigned difference: any two 64-bit values, no overflow.
  const auto a = static_cast<std::uint64_t>(FrameTime);
  const auto b = static_cast<std::uint64_t>(Arrival);
  const std::uint64_t difference = FrameTime > Arrival ? a - b : b - a;
  return difference > static_cast<std::uint64_t>(MaxFrameSkew);
}

}  // namespace

TRxFrame DecodeFrame(std::string_view FrameSymbols, const TRxFrameSettings& Settings) {
  TRxFrame frame;
  std::string bytes = CutFrame(FrameSymbols);
  if (Settings.Protocol == ProtocolV22) bytes = ReedSolomonFrame(bytes, frame.ErrorsCorrected);

  const std::array<std::string, 4> keys = OuterKeys(Settings);
  std::string outer;
  for (std::size_t k = 0; k < keys.size() && frame.OuterKey < 0; ++k)
    if (CheckFrameCrc(DecryptText(bytes, keys[k]), outer)) frame.OuterKey = static_cast<int>(k);
  if (frame.OuterKey < 0) return frame;

  const int fields = SplitFields(outer, frame);
  bool missingKey = false;
  if (const auto word = InnerKeyWord(frame.Digit(), Settings, missingKey))
    frame.RxBody = DecryptText(frame.RxBody, DeriveKey(*word));
  if (fields < FrameFieldCount) {
    frame.Status = TRxFrameStatus::TooFewFields;
    return frame;
  }
  std::string inner;
  if (missingKey || !CheckFrameCrc(frame.RxBody, inner)) {
    frame.Status = TRxFrameStatus::InnerCheckFailed;
    return frame;
  }
  if (frame.Coding() == 'C')
    frame.RxBody = Inflate(inner);
  else if (frame.Coding() == 'R')
    frame.RxBody = std::move(inner);

  frame.Skew = IsSkewed(StampValue(frame.RxTime), Settings.RxTimeStamp);
  frame.Status = TRxFrameStatus::Accepted;
  return frame;
}
