/*
 * Sends text and binary messages through the stream builder, a simulated carrier channel and a
 * fresh receiver, then decodes them and checks each comes back accepted and unchanged. OverTheAir
 * builds the stream with the sender settings, passes it through the channel after a lead-in, and
 * decodes the received symbols with matching receiver settings.
 */
#include "FrameFixture.h"
#include "coding/BuildTxStream.h"
#include "coding/DecodeFrame.h"
#include "tests/coding/CarrierChannel.h"
#include "tests/support/FrameDifference.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace frame_fixture;
using namespace carrier_channel;

// A message through the builder, the carrier and the demodulator into a
// fresh receiver, then through the decoder.
TRxFrame OverTheAir(TProtocol Message, bool Ss, bool Vox, std::optional<double> SnrDb) {
  TTxFrameSettings s = Sender(Ss);
  s.VoxOn = Vox;
  ByteArray stream;
  BuildTxStream(Message, stream, s);

  ChannelOptions options;
  options.LeadInSamples = 1100;
  options.SnrDb = SnrDb;
  ReceiveChain chain(CarrierHzOf(Message.Protocol));
  FrameReceiver rx;
  VectorBitmap vector;
  TransmitAndReceive(stream, Message.Protocol, chain, rx, vector, options);
  // The receiver gets the sender's protocol and Simulation Stability flag, so both sides use the
  // same keys.
  return DecodeFrame(rx.RxSymbols, Receiver(Message.Protocol, Ss));
}

TEST(FrameCarrier, MessagesComeBackOverTheCarrier) {
  std::string file;
  // Each byte value from 0 to 255 appears once, so the last case carries every byte.
  for (int b = 0; b < 256; ++b) file += static_cast<char>(b);
  const struct {
    std::uint8_t protocol;
    std::uint8_t mode;
    bool ss, vox;
    std::optional<double> snrDb;
    std::string body;
  } cases[] = {
      {ProtocolV20, 0, false, false, {}, "CQ CQ CQ de RK3ABC RK3ABC RK3ABC pse K"},
      {ProtocolV21, 4, true, true, 24.0, "Meet at 18:30 UTC."},
      {ProtocolV22, 2, true, false, 13.0, "Meet at 18:30 UTC, meet at 18:30 UTC."},
      {ProtocolV20, 3, false, true, 15.0, file + "\xCF\xF0\xE8\xE2\xE5\xF2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("protocol " + std::to_string(c.protocol) + " mode " + std::to_string(c.mode));
    TProtocol m = TextMessage(c.protocol, c.mode, c.body);
    const TRxFrame rx = OverTheAir(m, c.ss, c.vox, c.snrDb);
    // A rejected frame ends the test here, before its fields are compared.
    ASSERT_EQ(rx.Status, TRxFrameStatus::Accepted);
    EXPECT_EQ(FrameDifference(rx, m), "");
  }
}

}  // namespace
