/*
 * Tests frame building: BuildTxSymbols turns a TProtocol message into a symbol text and updates
 * its Header and Body, and BuildTxStream turns the message into keying runs. The tests cover the
 * raw or compressed body with its 11-character checksum in front, the inner and outer ciphers, the
 * nine NUL-separated fields, and the Reed–Solomon block of V22. Also covered are the VOX lead-in,
 * preamble and end marker, the alternating run phases, the cut of long streams, the clock-bound
 * outer key, and refusal of bad key settings.
 */
#include "FrameFixture.h"
#include "coding/BuildTxStream.h"
#include "coding/FrameFormat.h"
#include "coding/MessageCipher.h"
#include "coding/RunLengths.h"
#include "coding/TReedSolomon.h"
#include "coding/TextRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace frame_fixture;
using namespace std::string_literals;

struct TRun {
  std::uint8_t Value;
  std::size_t Length;  // samples
};

// Splits a stream into maximal runs of equal values, in order.
std::vector<TRun> Runs(const ByteArray& Stream) {
  std::vector<TRun> runs;
  for (std::uint8_t v : Stream) {
    if (runs.empty() || runs.back().Value != v) runs.push_back({v, 0});
    ++runs.back().Length;
  }
  return runs;
}

// The payload bytes between the start and end markers of a symbol text.
std::string PayloadOf(const std::string& Symbols) {
  // The payload hex lies after the first start marker and before the closing end marker, whose
  // length is taken from the text's end.
  const auto start = Symbols.find(StartMarker) + StartMarker.size();
  return HexToBytes(Symbols.substr(start, Symbols.size() - EndMarker.size() - start));
}

// A repetitive 300-byte text shrinks and gets TC0; an empty and an incompressible body stay raw
// with TR0. A compressed body starts with the checksum of the rest.
TEST(FrameBuilder, HeaderTellsCompressedFromRawBodies) {
  const struct {
    std::string body;
    std::string header;
  } cases[] = {
      {std::string(300, 'a') + " and a repeated tail, a repeated tail", "TC0"},
      {"", "TR0"},
      {IncompressibleBytes(200), "TR0"},
  };
  for (const auto& c : cases) {
    TProtocol m = TextMessage(ProtocolV20, 0, c.body);
    BuildTxSymbols(m, Sender());
    EXPECT_EQ(m.Header, c.header) << c.body.size() << " bytes";
    if (c.header == "TR0") {  // all call: checksum in front, nothing enciphered
      EXPECT_EQ(m.Body, FrameCrc(c.body) + c.body);
    } else {
      EXPECT_LT(m.Body.size(), c.body.size());
      EXPECT_EQ(m.Body.substr(0, 11), FrameCrc(m.Body.substr(11)));
    }
  }
}

// Modes 1 to 5 keep the raw header with the mode digit and the length (body plus 11 checksum
// characters). The bytes must differ from the plain checked body, so the inner cipher keeps the
// length.
TEST(FrameBuilder, InnerKeyEnciphersTheCheckedBodyOfEveryAddressedMode) {
  const std::string body = IncompressibleBytes(40);
  for (std::uint8_t mode = 1; mode <= 5; ++mode) {
    TProtocol m = TextMessage(ProtocolV21, mode, body);
    BuildTxSymbols(m, Sender());
    EXPECT_EQ(m.Header, "TR" + std::to_string(mode));
    ASSERT_EQ(m.Body.size(), body.size() + 11);
    EXPECT_NE(m.Body, FrameCrc(body) + body);
  }
}

TEST(FrameBuilder, FieldTextHoldsEightSeparatorsBeforeTheCodedBody) {
  TProtocol m = TextMessage(ProtocolV20, 0, "a\0b\0\0c"s);
  // The copy keeps the fields as they were before building, since building rewrites Header and
  // Body in m.
  const TProtocol sent = m;
  const std::string symbols = BuildTxSymbols(m, Sender());
  std::string fields;
  ASSERT_TRUE(CheckFrameCrc(DecryptText(PayloadOf(symbols), DeriveKey(BuiltInKeyWord2)), fields));
  EXPECT_EQ(fields, sent.Time + '\0' + m.Header + '\0' + sent.Rand1 + '\0' + sent.Rand2 + '\0' +
                        sent.From + '\0' + sent.Group + '\0' + sent.For + '\0' + sent.FileName +
                        '\0' + m.Body);
  EXPECT_EQ(std::count(fields.begin(), fields.end(), '\0'),
            8 + 3);  // the body's own three NULs stay in it
}

// Length of the outer cipher text of an all-call frame with a raw body.
std::size_t CipherLength(std::size_t BodyBytes) {
  // Mode 0 and incompressible bytes keep the body raw, so the outer cipher text grows by a fixed
  // overhead.
  TProtocol m = TextMessage(ProtocolV20, 0, IncompressibleBytes(BodyBytes));
  const std::size_t length = PayloadOf(BuildTxSymbols(m, Sender())).size();
  EXPECT_EQ(m.Header, "TR0");
  return length;
}

TEST(FrameBuilder, ReedSolomonBlockHoldsLengthCipherAndPadding) {
  // The overhead is taken as constant, so cipher - overhead body bytes give a cipher text of
  // exactly that length.
  const std::size_t overhead = CipherLength(50) - 50;
  for (std::size_t cipher : {std::size_t{120}, std::size_t{221}}) {
    const std::string body = IncompressibleBytes(cipher - overhead);
    TProtocol plain = TextMessage(ProtocolV20, 0, body);
    const std::string expected = PayloadOf(BuildTxSymbols(plain, Sender()));
    ASSERT_EQ(expected.size(), cipher);

    TProtocol m = TextMessage(ProtocolV22, 0, body);
    const std::string codeword = PayloadOf(BuildTxSymbols(m, Sender()));
    // A full 255-byte codeword that decodes with no corrections.
    ASSERT_EQ(codeword.size(), 255u);
    std::string decoded(255, '\0');
    ReedSolomon.ClearBuffers();
    EXPECT_EQ(ReedSolomon.Decode(codeword.data(), decoded.data()), 0);
    // After the first 32 bytes come 223 data bytes. They hold the cipher length as two hex digits
    // (221 gives "DD", 120 gives "78"), then the same cipher text as V20 produces, then 221 -
    // length padding bytes.
    const std::string block = codeword.substr(32);
    EXPECT_EQ(block.substr(0, 2), cipher == 221 ? "DD" : "78");
    EXPECT_EQ(block.substr(2, cipher), expected);
    const std::string padding = block.substr(2 + cipher);
    EXPECT_EQ(padding.size(), 221 - cipher);
    EXPECT_EQ(padding.find('\xFF'), std::string::npos);  // padding bytes run from 0 to 254
  }
}

// A body one byte over the 221-byte limit: the stream (first given 5 entries) is emptied, one
// warning appears, and ProcessMessages is never called.
TEST(FrameBuilder, ReedSolomonRefusesACipherTextPastTheBlock) {
  const std::size_t overhead = CipherLength(50) - 50;
  TProtocol m = TextMessage(ProtocolV22, 0, IncompressibleBytes(222 - overhead));
  std::vector<std::string> warnings;
  TTxFrameSettings s = Sender();
  s.ShowWarning = [&warnings](std::string_view text) { warnings.emplace_back(text); };
  int pumped = 0;
  s.ProcessMessages = [&pumped] { ++pumped; };
  ByteArray stream(5, 1);
  BuildTxStream(m, stream, s);
  EXPECT_TRUE(stream.empty());
  EXPECT_EQ(warnings, std::vector<std::string>{"Message Too Much."});
  EXPECT_EQ(pumped, 0);
}

// With VOX the text starts with 93 F symbols (279 for V21), otherwise none. Then come the
// 72-symbol preamble and "B0F#", and at the end the closing marker.
TEST(FrameBuilder, SymbolTextStartsWithTheVoxLeadInAndSyncPreamble) {
  const struct {
    std::uint8_t protocol;
    std::size_t leadIn;
  } cases[] = {{ProtocolV20, 93}, {ProtocolV21, 279}, {ProtocolV22, 93}};
  for (const auto& c : cases) {
    for (bool vox : {false, true}) {
      TProtocol m = TextMessage(c.protocol, 1);
      TTxFrameSettings s = Sender();
      s.VoxOn = vox;
      const std::string symbols = BuildTxSymbols(m, s);
      const std::size_t n = vox ? c.leadIn : 0;
      EXPECT_EQ(symbols.find_first_not_of('F'), n) << int(c.protocol) << " vox " << vox;
      EXPECT_EQ(symbols.substr(n, 76), std::string(SyncPreamble) + "B0F#");
      EXPECT_TRUE(symbols.ends_with("#E0F#############X"));
      EXPECT_EQ(symbols.find('#', n + 76),
                symbols.size() - EndMarker.size());  // no "#" in the payload
    }
  }
}

// The symbol text that a stream's runs spell, "?" for a run of no symbol.
std::string SymbolsOf(const std::vector<TRun>& Runs, std::uint8_t Protocol) {
  std::string symbols;
  for (const TRun& run : Runs) {
    char symbol = '?';
    for (char c : FrameSymbolAlphabet)
      if (static_cast<std::size_t>(SymbolRunLength(c, Protocol)) == run.Length) symbol = c;
    symbols += symbol;
  }
  return symbols;
}

TEST(FrameBuilder, StreamRunsFollowTheSymbolsWithAlternatingPhase) {
  for (std::uint8_t protocol : {ProtocolV20, ProtocolV21, ProtocolV22}) {
    TProtocol m = TextMessage(protocol, 3);
    TProtocol copy = m;
    const std::string symbols = BuildTxSymbols(copy, Sender());
    TTxFrameSettings s = Sender();
    std::size_t pumped = 0;
    s.ProcessMessages = [&pumped] { ++pumped; };
    ByteArray stream;
    BuildTxStream(m, stream, s);

    const std::vector<TRun> runs = Runs(stream);
    // ProcessMessages is called once per run written.
    EXPECT_EQ(pumped, runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
      ASSERT_EQ(runs[i].Value, i % 2) << i;  // starts at 0; neighbours never equal
    const std::string sent = SymbolsOf(runs, protocol);
    if (protocol == ProtocolV22) {  // random padding: only the layout repeats
      // V22 gives 72 preamble symbols, "B0F#", 510 hex digits for the 255-byte codeword, and the
      // 18-symbol end marker.
      ASSERT_EQ(sent.size(), 72 + 4 + 510 + 18);
      EXPECT_EQ(sent.substr(0, 76), symbols.substr(0, 76));
      EXPECT_TRUE(sent.ends_with(EndMarker));
      EXPECT_EQ(sent.find_first_not_of("0123456789ABCDEF", 76), sent.size() - EndMarker.size());
    } else {
      EXPECT_EQ(sent, symbols);
    }
  }
}

// 2600 raw bytes pass TxStreamCutSamples. The stream ends with the run that crosses the limit, so
// without that run it is at most the limit. The whole stream is at most one 1100-sample run beyond
// it, and its runs spell a prefix of the full symbol text.
TEST(FrameBuilder, LongStreamIsCutAfterTheSymbolThatPassesTheLimit) {
  TProtocol m = TextMessage(ProtocolV20, 0, IncompressibleBytes(2600));
  TProtocol copy = m;
  const std::string symbols = BuildTxSymbols(copy, Sender());
  ByteArray stream;
  TTxFrameSettings s = Sender();
  std::size_t pumped = 0;
  s.ProcessMessages = [&pumped] { ++pumped; };
  BuildTxStream(m, stream, s);

  EXPECT_GT(stream.size(), TxStreamCutSamples);
  EXPECT_LE(stream.size(), TxStreamCutSamples + 1100);
  const std::vector<TRun> runs = Runs(stream);
  ASSERT_LT(runs.size(), symbols.size());
  EXPECT_EQ(pumped, runs.size());
  EXPECT_LE(stream.size() - runs.back().Length, TxStreamCutSamples);
  EXPECT_EQ(SymbolsOf(runs, ProtocolV20), symbols.substr(0, runs.size()));
}

TEST(FrameBuilder, OuterKeyFollowsTheClockOnlyWithSimulationStability) {
  // Mode 2 with a caller-supplied clock; Sender(ss) sets whether the clock may drive the outer
  // key.
  const auto symbolsAt = [](bool ss, std::function<double()> clock) {
    TProtocol m = TextMessage(ProtocolV20, 2);
    TTxFrameSettings s = Sender(ss);
    s.UtcNow = std::move(clock);
    return BuildTxSymbols(m, s);
  };
  // 0.0004 day stays within one key time unit of 0.001 day, a whole unit does not.
  const std::string atT = symbolsAt(true, [] { return UtcNow; });
  std::string fields;
  EXPECT_TRUE(CheckFrameCrc(DecryptText(PayloadOf(atT), DeriveKey("Sync Word46371770")), fields));
  EXPECT_EQ(symbolsAt(true, [] { return UtcNow + 0.0004; }), atT);
  EXPECT_NE(symbolsAt(true, [] { return UtcNow + 0.001; }), atT);
  EXPECT_NE(symbolsAt(false, nullptr), atT);  // the clock is not read without it
}

// Key mode 6 throws invalid_argument. A group index at GroupWords.size() (mode 2) or a for index
// at PersonalWords.size() (mode 4) throws out_of_range.
TEST(FrameBuilder, RefusesUnknownKeyModesAndMissingKeyWords) {
  TProtocol m = TextMessage(ProtocolV20, 6);
  EXPECT_THROW(BuildTxSymbols(m, Sender()), std::invalid_argument);
  TTxFrameSettings s = Sender();
  s.GroupIndex = GroupWords.size();
  m = TextMessage(ProtocolV20, 2);
  EXPECT_THROW(BuildTxSymbols(m, s), std::out_of_range);
  s = Sender();
  s.ForIndex = PersonalWords.size();
  m = TextMessage(ProtocolV20, 4);
  EXPECT_THROW(BuildTxSymbols(m, s), std::out_of_range);
}

}  // namespace
