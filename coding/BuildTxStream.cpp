/*
 * Turns one message record into on-air symbols and then a keying stream. BuildTxStream calls
 * BuildTxSymbols, which calls OuterCipherText: that resolves the inner key word, compresses and
 * checksums the body, enciphers it, joins it behind the NUL-separated header fields, then
 * checksums and enciphers the whole. For ProtocolV22 the cipher text is first padded into one
 * Reed-Solomon codeword. The hex text between the frame markers is then expanded symbol by symbol
 * by AppendSymbolRun. Frame is rewritten in place along the way, so its Header and Body no longer
 * hold the message as typed.
 */
#include "coding/BuildTxStream.h"

#include "coding/FrameFormat.h"
#include "coding/MessageCipher.h"
#include "coding/MsgCompression.h"
#include "coding/ProgramRandom.h"
#include "coding/RunLengths.h"
#include "coding/TReedSolomon.h"
#include "coding/TextRoutines.h"

#include <optional>
#include <stdexcept>

namespace {

// Compresses the body when that makes it shorter; Header gains "C" or "R".
void CompressBody(TProtocol& Frame) {
  // A ratio of 1 or more keeps the raw body. For example, a 100-byte body that deflates to 60
  // bytes becomes those 60 bytes with 'C'; if it deflates to 100 bytes or more it stays as is with
  // 'R'.
  const int n = static_cast<int>(Frame.Body.size());
  std::string deflated(Frame.Body.size() + 4, '\0');
  const int e = G_Deflate(Frame.Body.data(), n, deflated.data(), MessageCompressionMode);
  // The deflate work buffers are released after every call, whether or not the result is used.
  ReleaseDeflateBuffers();
  if (e < n) {
    deflated.resize(static_cast<std::size_t>(e));
    Frame.Body = std::move(deflated);
    Frame.Header += 'C';
  } else {
    Frame.Header += 'R';
  }
}

// Bounds-checks the selector index against its list. For example, GroupIndex 3 with three group
// words throws "Group key-word list has no key word for item 3".
const std::string& KeyWordAt(std::span<const std::string> Words, std::size_t Index,
                             const char* List) {
  if (Index >= Words.size())
    throw std::out_of_range(std::string(List) + " has no key word for item " +
                            std::to_string(Index));
  return Words[Index];
}

// The word of the body's inner key, none for all-call frames.
std::optional<std::string> InnerKeyWord(const TProtocol& Frame, const TTxFrameSettings& Settings) {
  // Modes 1 and 3 take the selector's visible text as the key word. Modes 2 and 4 look the word up
  // by the selector's item index. Mode 5 keys to the addressee field of the frame itself.
  switch (Frame.KeyMode) {
    case 0:
      return std::nullopt;
    case 1:
      return Settings.GroupText;
    case 2:
      return KeyWordAt(Settings.GroupWords, Settings.GroupIndex, "Group key-word list");
    case 3:
      return Settings.ForText;
    case 4:
      return KeyWordAt(Settings.PersonalWords, Settings.ForIndex, "Personal key-word list");
    case 5:
      return Frame.For;  // the station being answered
    default:
      throw std::invalid_argument("KeyMode " + std::to_string(Frame.KeyMode) + " is not 0 to 5");
  }
}

// With stability off the outer key is the fixed network word. With it on, the word is derived from
// the sync word and a number taken from the clock, and this is the only place UtcNow is read.
std::string OuterKeyWord(const TTxFrameSettings& Settings) {
  if (!Settings.SimulationStabilityOn) return Settings.BuiltInKeyWord2;
  return SyncKeyWord(Settings.SyncWord, KeyTimeNumber(Settings.UtcNow()));
}

// The outer cipher text: checksummed, enciphered body behind the NUL-joined
// header fields, checksummed and enciphered as a whole.
std::string OuterCipherText(TProtocol& Frame, const TTxFrameSettings& Settings) {
  // The key word is resolved before anything touches Frame. A KeyMode above 5 or a missing list
  // entry therefore throws while Header and Body are still unchanged.
  const std::optional<std::string> innerWord = InnerKeyWord(Frame, Settings);
  CompressBody(Frame);
  Frame.Body = FrameCrc(Frame.Body) + Frame.Body;
  // The KeyMode digit follows the compression letter. A compressed body under KeyMode 2 leaves
  // Header ending in "C2".
  Frame.Header += static_cast<char>('0' + Frame.KeyMode);
  // KeyMode 0 leaves the checksummed body readable under the outer layer alone.
  if (innerWord) Frame.Body = EncryptText(Frame.Body, DeriveKey(*innerWord));

  // Each of the eight fields is followed by one NUL, so the coded body starts right after the
  // eighth NUL.
  std::string fields;
  for (const std::string* field : {&Frame.Time, &Frame.Header, &Frame.Rand1, &Frame.Rand2,
                                   &Frame.From, &Frame.Group, &Frame.For, &Frame.FileName}) {
    fields += *field;
    fields += '\0';
  }
  fields += Frame.Body;
  // The outer FrameCrc covers the header fields and the inner-coded body together; it is
  // prepended, then the whole is enciphered with the outer key.
  return EncryptText(FrameCrc(fields) + fields, DeriveKey(OuterKeyWord(Settings)));
}

// The ProtocolV22 codeword of a cipher text that fits its block.
std::string ReedSolomonPayload(const std::string& Cipher) {
  // The block holds the cipher length as hex, then the cipher, then random filler up to
  // RsDataBytes. The filler differs from call to call, and so does the codeword.
  std::string block = BytesToHex(std::string(1, static_cast<char>(Cipher.size()))) + Cipher;
  while (block.size() < RsDataBytes) block += static_cast<char>(ProgramRandom(255));
  std::string codeword(RsCodewordBytes, '\0');
  // The shared encoder's buffers are cleared so nothing from an earlier frame leaks into this
  // codeword.
  ReedSolomon.ClearBuffers();
  ReedSolomon.Encode(block.data(), codeword.data());
  return codeword;
}

}  // namespace

std::string BuildTxSymbols(TProtocol& Frame, const TTxFrameSettings& Settings) {
  std::string payload = OuterCipherText(Frame, Settings);
  // Only ProtocolV22 has a size limit and a codeword. ProtocolV20 and ProtocolV21 send the outer
  // cipher text directly as hex.
  if (Frame.Protocol == ProtocolV22) {
    if (payload.size() > RsMaxFrameBytes) {
      // ShowWarning may be empty, so it is tested before the call; either way the empty return
      // makes BuildTxStream produce an empty stream.
      if (Settings.ShowWarning) Settings.ShowWarning("Message Too Much.");
      return {};
    }
    payload = ReedSolomonPayload(payload);
  }
  // The VOX lead-in, when enabled, precedes the sync preamble, so the frame markers always follow
  // the preamble directly.
  std::string symbols = Settings.VoxOn ? VoxLeadIn(Frame.Protocol) : std::string();
  symbols += SyncPreamble;
  symbols += StartMarker;
  symbols += BytesToHex(payload);
  symbols += EndMarker;
  return symbols;
}

void BuildTxStream(TProtocol& Frame, ByteArray& Stream, const TTxFrameSettings& Settings) {
  const std::string symbols = BuildTxSymbols(Frame, Settings);
  ByteArray stream;
  // Phase 0 is the first run's value; AppendSymbolRun updates it so consecutive symbols alternate.
  std::uint8_t phase = 0;
  for (char symbol : symbols) {
    // The test runs before each append, so the symbol that crosses the limit is still written
    // whole. A stream at 1,439,999 samples receives one more complete symbol, and the loop stops
    // at the next check.
    if (stream.size() > TxStreamCutSamples) break;  // every later symbol would be skipped as well
    AppendSymbolRun(stream, symbol, Frame.Protocol, phase);
    // ProcessMessages may be empty and is called once per symbol written, not per sample.
    if (Settings.ProcessMessages) Settings.ProcessMessages();
  }
  // The stream is built locally and moved in, so Stream is replaced whole; an empty symbol text
  // leaves Stream empty.
  Stream = std::move(stream);
}
