#include "coding/TReceiver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "coding/BuildTxStream.h"
#include "coding/DecodeFrame.h"
#include "shared/ModemConst.h"
#include "tests/coding/CarrierChannel.h"
#include "tests/coding/FrameFixture.h"

namespace {

// What a station hears of Bodies sent one after the other on Protocol's
// carrier: each frame with a clean lead-in and silence behind it.
std::vector<std::int16_t> Frames(const std::vector<std::string>& Bodies, std::uint8_t Protocol) {
  std::vector<std::int16_t> samples;
  carrier_channel::ChannelOptions options;
  options.LeadInSamples = 1100;
  for (const std::string& body : Bodies) {
    TProtocol m = frame_fixture::TextMessage(Protocol, 0, body);
    ByteArray stream;
    BuildTxStream(m, stream, frame_fixture::Sender());
    const std::vector<std::int16_t> frame =
        carrier_channel::PlayCarrier(stream, carrier_channel::CarrierHzOf(Protocol), options);
    samples.insert(samples.end(), frame.begin(), frame.end());
    samples.resize(samples.size() + 4096, 0);
  }
  return samples;
}

// The receiver as the audio engine and the decoder drive it: per input
// buffer the block demodulated, the detector run, an ended frame taken and
// decoded, and the limits checked.
std::vector<std::string> Receive(TReceiver& Rx, std::span<const std::int16_t> Samples,
                                 std::uint8_t Protocol) {
  std::vector<std::string> bodies;
  VectorBitmap vector;
  for (std::size_t at = 0; at < Samples.size(); at += 2048) {
    Rx.Demodulate(Samples.subspan(at, std::min<std::size_t>(2048, Samples.size() - at)), Protocol,
                  false, vector);
    if (Rx.Detect(Protocol).DecodeDue) {
      const TTakenFrame frame = Rx.TakeFrame();
      EXPECT_FALSE(Rx.Synced());  // what follows is the next frame's
      EXPECT_EQ(frame.RxTimeStamp, std::int64_t{4637177000});
      const TRxFrame decoded = DecodeFrame(frame.FrameSymbols, frame_fixture::Receiver(Protocol));
      EXPECT_EQ(decoded.Status, TRxFrameStatus::Accepted);
      bodies.push_back(decoded.RxBody);
    }
    Rx.CheckLimits();
  }
  return bodies;
}

TEST(ReceiverTest, ReceivesFramesBufferByBufferOnEveryFrameProtocol) {
  for (const std::uint8_t protocol : {ProtocolV20, ProtocolV21, ProtocolV22}) {
    SCOPED_TRACE(int(protocol));
    TReceiver rx([] { return frame_fixture::UtcNow; });
    rx.Rebuild(carrier_channel::CarrierHzOf(protocol));
    const std::vector<std::int16_t> heard = Frames({"first", "second"}, protocol);
    EXPECT_EQ(Receive(rx, heard, protocol), (std::vector<std::string>{"first", "second"}));
  }
}

// A frame cut off is dropped by a reset; the next one is received whole.
TEST(ReceiverTest, ResetDropsTheFrameBeingReceived) {
  TReceiver rx([] { return frame_fixture::UtcNow; });
  rx.Rebuild(1800);
  std::vector<std::int16_t> cut = Frames({"cut off"}, ProtocolV20);
  cut.resize(cut.size() / 2 / 2048 * 2048);
  EXPECT_TRUE(Receive(rx, cut, ProtocolV20).empty());
  EXPECT_TRUE(rx.Synced());
  rx.Reset();
  EXPECT_FALSE(rx.Synced());
  EXPECT_TRUE(rx.State().FrameSymbols.empty());
  EXPECT_EQ(Receive(rx, Frames({"whole"}, ProtocolV20), ProtocolV20),
            std::vector<std::string>{"whole"});
}

}  // namespace
