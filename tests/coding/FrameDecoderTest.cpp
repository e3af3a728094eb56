#include "FrameFixture.h"
#include "coding/BuildTxStream.h"
#include "coding/DecodeFrame.h"
#include "coding/FrameFormat.h"
#include "coding/MessageCipher.h"
#include "coding/MsgCompression.h"
#include "coding/TextRoutines.h"
#include "fuzz/FuzzDecodeFrame.h"
#include "tests/support/FrameDifference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using namespace frame_fixture;
using namespace std::string_literals;

// What the slicer records for a frame: the preamble's tail from the moment of
// synchronisation, the frame, and the end marker up to the detector's "###".
std::string Recorded(const std::string& Symbols) {
  const auto start = Symbols.find(SyncPreamble) + 30;
  return Symbols.substr(start, Symbols.size() - start - 12);
}

std::string Send(TProtocol Message, const TTxFrameSettings& Settings = Sender()) {
  return Recorded(BuildTxSymbols(Message, Settings));
}

TEST(FrameDecoder, EveryKeyModeAndProtocolComesBack) {
  for (std::uint8_t protocol : {ProtocolV20, ProtocolV21, ProtocolV22})
    for (bool ss : {false, true})
      for (std::uint8_t mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE("protocol " + std::to_string(protocol) + " ss " + std::to_string(ss) +
                     " mode " + std::to_string(mode));
        const TProtocol m = TextMessage(protocol, mode);
        const TRxFrame rx = DecodeFrame(Send(m, Sender(ss)), Receiver(protocol, ss));
        ASSERT_EQ(rx.Status, TRxFrameStatus::Accepted);
        EXPECT_EQ(FrameDifference(rx, m), "");
        EXPECT_EQ(rx.Coding(), 'C');
        EXPECT_EQ(rx.OuterKey, ss ? 1 : 0);
        EXPECT_FALSE(rx.Skew);
        EXPECT_EQ(rx.ErrorsCorrected,
                  protocol == ProtocolV22 ? std::optional<int>(0) : std::nullopt);
      }
}

TEST(FrameDecoder, FilesOfArbitraryBytesSurviveAsBodies) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  const std::string cyrillic =
      "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!";  // "Привет, мир!" in Windows-1251
  for (const std::string& body :
       {every + every + cyrillic, IncompressibleBytes(300), "\0\0\xFF\0"s, ""s}) {
    TProtocol m = TextMessage(ProtocolV20, 4, body);
    m.Header = "F";
    m.FileName = "\xEE\xF2\xF7\xB8\xF2.bin";  // "отчёт.bin"
    const TRxFrame rx = DecodeFrame(Send(m), Receiver(ProtocolV20));
    ASSERT_EQ(rx.Status, TRxFrameStatus::Accepted) << body.size() << " bytes";
    EXPECT_EQ(FrameDifference(rx, m), "");
  }
}

TEST(FrameDecoder, ReedSolomonCorrectsAndCountsUpToSixteenBytes) {
  const TProtocol m = TextMessage(ProtocolV22, 1);
  const std::string clean = Send(m);
  const std::size_t payload = clean.find(FrameStartCut) + FrameStartCut.size();
  const auto corrupt = [&](int count) {
    std::string symbols = clean;
    for (int i = 0; i < count; ++i) {  // spread over parity and data: every 15th byte
      char& digit = symbols[payload + 2 * (15 * i) + 1];
      digit = digit == '0' ? '1' : '0';
    }
    return DecodeFrame(symbols, Receiver(ProtocolV22));
  };
  for (int count : {1, 15, 16}) {
    const TRxFrame rx = corrupt(count);
    EXPECT_EQ(rx.ErrorsCorrected, count);
    ASSERT_EQ(rx.Status, TRxFrameStatus::Accepted) << count;
    EXPECT_EQ(FrameDifference(rx, m), "");
  }
  const TRxFrame rx = corrupt(17);
  EXPECT_EQ(rx.ErrorsCorrected, -1);
  EXPECT_EQ(rx.Status, TRxFrameStatus::NoKeyFits);
}

TEST(FrameDecoder, ReedSolomonBlockIsCutOrPaddedTo255Bytes) {
  const TProtocol m = TextMessage(ProtocolV22, 0);
  std::string symbols = Send(m);
  const std::size_t end = symbols.find(FrameEndCut);
  // Two extra bytes are cut off before correction.
  const TRxFrame longer =
      DecodeFrame(symbols.substr(0, end) + "ABCD" + symbols.substr(end), Receiver(ProtocolV22));
  EXPECT_EQ(longer.Status, TRxFrameStatus::Accepted);
  EXPECT_EQ(longer.ErrorsCorrected, 0);
  // The last two bytes missing are taken as zeros and corrected when they were not.
  const TRxFrame shorter =
      DecodeFrame(symbols.substr(0, end - 4) + symbols.substr(end), Receiver(ProtocolV22));
  EXPECT_EQ(shorter.Status, TRxFrameStatus::Accepted);
  const std::string tail = HexToBytes(symbols.substr(end - 4, 4));
  EXPECT_EQ(shorter.ErrorsCorrected, (tail[0] != 0) + (tail[1] != 0));
}

TEST(FrameDecoder, SimulationStabilityAcceptsKeyTimesOneUnitApart) {
  const struct {
    double receiverOffset;  // key time units of the receiver's clock after the sender's
    int key;                // -1: dropped
  } cases[] = {{0, 1}, {-1, 2}, {1, 3}, {2, -1}, {-2, -1}};
  const std::string symbols = Send(TextMessage(ProtocolV20, 2), Sender(true));
  for (const auto& c : cases) {
    TRxFrameSettings r = Receiver(ProtocolV20, true);
    r.UtcNow = UtcNow + c.receiverOffset / 1000;
    const TRxFrame rx = DecodeFrame(symbols, r);
    EXPECT_EQ(rx.OuterKey, c.key) << c.receiverOffset;
    EXPECT_EQ(rx.Status, c.key < 0 ? TRxFrameStatus::NoKeyFits : TRxFrameStatus::Accepted)
        << c.receiverOffset;
  }
}

TEST(FrameDecoder, StationsWithOtherKeysDropTheFrame) {
  const struct {
    const char* what;
    std::uint8_t mode;
    bool ss;
    void (*change)(TRxFrameSettings&);
    TRxFrameStatus status;
  } cases[] = {
      {"group name", 1, false, [](TRxFrameSettings& r) { r.GroupText = "Group Two"; },
       TRxFrameStatus::InnerCheckFailed},
      {"group word", 2, true, [](TRxFrameSettings& r) { r.GroupIndex = 2; },
       TRxFrameStatus::InnerCheckFailed},
      {"no group word", 2, true, [](TRxFrameSettings& r) { r.GroupIndex = 9; },
       TRxFrameStatus::InnerCheckFailed},
      {"call sign", 3, false, [](TRxFrameSettings& r) { r.CallSignText = "UA9XYY"; },
       TRxFrameStatus::InnerCheckFailed},
      {"personal word", 4, true, [](TRxFrameSettings& r) { r.CallSignIndex = 0; },
       TRxFrameStatus::InnerCheckFailed},
      {"answered call sign", 5, false, [](TRxFrameSettings& r) { r.CallSignText = "RK3ABC"; },
       TRxFrameStatus::InnerCheckFailed},
      {"sync word", 0, true, [](TRxFrameSettings& r) { r.SyncWord = "Sync word"; },
       TRxFrameStatus::NoKeyFits},
      {"network word", 1, false, [](TRxFrameSettings& r) { r.BuiltInKeyWord2 = BuiltInKeyWord1; },
       TRxFrameStatus::NoKeyFits},
      {"all call disabled", 0, false,
       [](TRxFrameSettings& r) {
         r.AllCallDisabled = true;
         r.SimulationStabilityOn = true;
       },
       TRxFrameStatus::NoKeyFits},
  };
  for (const auto& c : cases) {
    const TProtocol m = TextMessage(ProtocolV21, c.mode);
    TRxFrameSettings r = Receiver(ProtocolV21, c.ss);
    c.change(r);
    const TRxFrame rx = DecodeFrame(Send(m, Sender(c.ss)), r);
    EXPECT_EQ(rx.Status, c.status) << c.what;
    if (c.status == TRxFrameStatus::InnerCheckFailed) {
      EXPECT_EQ(rx.RxFrom, m.From) << c.what;  // the sender is still known
    }
  }
  // "Disable All Call" alone, without Simulation Stability, keeps all-call frames.
  TRxFrameSettings r = Receiver(ProtocolV21);
  r.AllCallDisabled = true;
  EXPECT_EQ(DecodeFrame(Send(TextMessage(ProtocolV21, 0)), r).Status, TRxFrameStatus::Accepted);
}

TEST(FrameDecoder, SkewIsMoreThanSixtyUnitsEitherWay) {
  const std::string symbols = Send(TextMessage(ProtocolV20, 0));
  const struct {
    std::int64_t arrival;
    bool skew;
  } cases[] = {{4637177000 + 60, false},
               {4637177000 - 60, false},
               {4637177000 + 61, true},
               {4637177000 - 61, true}};
  for (const auto& c : cases) {
    TRxFrameSettings r = Receiver(ProtocolV20);
    r.RxTimeStamp = c.arrival;
    EXPECT_EQ(DecodeFrame(symbols, r).Skew, c.skew) << c.arrival;
  }
  // The time field is read as the message display reads it: leading blanks
  // and a sign pass, anything else ends the decoding with an error.
  TProtocol m = TextMessage(ProtocolV20, 0);
  m.Time = " +4637177061";
  EXPECT_TRUE(DecodeFrame(Send(m), Receiver(ProtocolV20)).Skew);
  for (const char* bad : {"12:30", "", "4637177000 "}) {
    m.Time = bad;
    EXPECT_THROW(DecodeFrame(Send(m), Receiver(ProtocolV20)), std::invalid_argument) << bad;
  }
}

// A frame of hand-made field text under the network's all-call key.
std::string HandMadeFrame(const std::string& Fields) {
  const std::string cipher = EncryptText(FrameCrc(Fields) + Fields, DeriveKey(BuiltInKeyWord2));
  return std::string(FrameStartCut) + BytesToHex(cipher) + std::string(EndMarker.substr(0, 8));
}

TEST(FrameDecoder, NeedsEightFieldsAndKeepsFurtherNulsInTheBody) {
  const std::string body = FrameCrc("x\0y"s) + "x\0y"s;
  const std::string eight =
      "4637177000\0TR0\0"
      "1\0"
      "2\0RK3ABC\0G\0F\0"
      "0\0"s;
  const TRxFrame rx = DecodeFrame(HandMadeFrame(eight + body), Receiver(ProtocolV20));
  EXPECT_EQ(rx.Status, TRxFrameStatus::Accepted);
  EXPECT_EQ(rx.RxBody, "x\0y"s);
  EXPECT_EQ(rx.RxFileName, "0");

  const std::string seven =
      "4637177000\0TR0\0"
      "1\0"
      "2\0RK3ABC\0G\0F"s;
  EXPECT_EQ(DecodeFrame(HandMadeFrame(seven + body), Receiver(ProtocolV20)).Status,
            TRxFrameStatus::TooFewFields);

  // An unknown coding letter leaves the checked body as deciphered.
  const std::string other =
      "4637177000\0TX0\0"
      "1\0"
      "2\0RK3ABC\0G\0F\0"
      "0\0"s;
  EXPECT_EQ(DecodeFrame(HandMadeFrame(other + body), Receiver(ProtocolV20)).RxBody, body);
}

TEST(FrameDecoder, DamagedCompressedBodyEndsTheDecodingWithTheCodecError) {
  const std::string fields =
      "4637177000\0TC0\0"
      "1\0"
      "2\0RK3ABC\0G\0F\0"
      "0\0"s;
  // Headers announcing from a few bytes up to the largest length, each before
  // a stream too short for it.
  for (const std::string& form :
       {"\x10\0\0\0\x01"s, "\xFF\xFF\xFF\x7F\x01\x02\x03"s, "\xFF\xFF"s}) {
    const std::string frame = HandMadeFrame(fields + FrameCrc(form) + form);
    EXPECT_THROW(DecodeFrame(frame, Receiver(ProtocolV20)), std::runtime_error) << form.size();
  }
}

// A compressed body expands to at most the largest message a station sends:
// one that announces more is refused from its header, however genuine the
// stream behind it (here runs of one byte, a few hundred bytes on the air
// for many megabytes), and the largest one still comes back.
TEST(FrameDecoder, BodiesAnnouncingMoreThanTheLargestMessageAreRefused) {
  const std::string fields =
      "4637177000\0FC0\0"
      "1\0"
      "2\0RK3ABC\0G\0F\0"
      "bomb.bin\0"s;
  const auto compressed = [](std::size_t bytes) {
    const std::string text(bytes, 'A');
    std::string form(text.size() + DeflatedHeaderSize, '\0');
    form.resize(static_cast<std::size_t>(
        G_Deflate(text.data(), static_cast<int>(text.size()), form.data(), CompressionMode(4))));
    return form;
  };
  const std::string largest = compressed(MaxMessageBytes);
  const TRxFrame rx =
      DecodeFrame(HandMadeFrame(fields + FrameCrc(largest) + largest), Receiver(ProtocolV20));
  EXPECT_EQ(rx.Status, TRxFrameStatus::Accepted);
  EXPECT_EQ(rx.RxBody, std::string(MaxMessageBytes, 'A'));

  std::string bomb = compressed(MaxMessageBytes + 1);
  EXPECT_LT(bomb.size(), 8000u);
  std::string forged = bomb;  // the same stream under the largest header
  forged.replace(0, 4, "\xFF\xFF\xFF\x7F");
  for (const std::string& form : {bomb, forged}) {
    try {
      DecodeFrame(HandMadeFrame(fields + FrameCrc(form) + form), Receiver(ProtocolV20));
      ADD_FAILURE() << "expanded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("a message holds at most 4194304 bytes"),
                std::string::npos)
          << e.what();
    }
  }
}

// Inputs kept from fuzzing the decoder, read as its fuzz target reads them:
// each decodes or is refused with an exception, never reading or writing out
// of bounds, and the body that announces too much is refused unexpanded.
TEST(FrameDecoder, FuzzedInputsReplay) {
  namespace fs = std::filesystem;
  int replayed = 0, refused = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(ORME_TEST_DATA) / "decode_frame-regressions")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (input.empty()) continue;
    try {
      fuzz_decode_frame::DecodeInput(reinterpret_cast<const std::uint8_t*>(input.data()),
                                     input.size());
    } catch (const std::exception& e) {
      if (std::string(e.what()).find("a message holds at most") != std::string::npos) ++refused;
    }
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
  EXPECT_EQ(refused, 1);
}

TEST(FrameDecoder, FramesWithoutMarkersOrWithDamagedTextAreDropped) {
  const std::string symbols = Send(TextMessage(ProtocolV20, 0));
  const std::size_t end = symbols.find(FrameEndCut);
  std::string flipped = symbols;
  flipped[end - 1] = flipped[end - 1] == '0' ? '1' : '0';
  for (const std::string& bad : {symbols.substr(0, end), flipped, std::string(), "45B0F##E0F#"s})
    EXPECT_EQ(DecodeFrame(bad, Receiver(ProtocolV20)).Status, TRxFrameStatus::NoKeyFits);
  // Symbols in front of the start marker do not matter.
  EXPECT_EQ(DecodeFrame("0123#" + symbols, Receiver(ProtocolV20)).Status, TRxFrameStatus::Accepted);
}

}  // namespace
