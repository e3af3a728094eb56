#pragma once

// The modem's regression gate: a fixed set of random frames per protocol,
// made by the frame builder and played by the transmit synthesis (fades and
// band limiter), carried one after the other through an impaired channel
// with noise between them, and received as the main window receives them:
// per input buffer of 2048 samples the demodulator, the frame detector with
// its limits and, for every ended frame, the decoder. The count of frames
// that come back unchanged says how well the receiver copes with the
// channel; a change of the receiver's arithmetic shows as a changed count.

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "coding/BuildTxStream.h"
#include "coding/DecodeFrame.h"
#include "coding/FrameDetector.h"
#include "coding/ProgramRandom.h"
#include "dsp/FillBlackmanWindow.h"
#include "tests/coding/CarrierChannel.h"
#include "tests/coding/FrameFixture.h"

namespace modem_gate {

inline constexpr int GateFrameCount = 100;

struct GateFrame {
  std::vector<std::int16_t> Played;  // the whole transmission, silent head and tail included
  std::string Body;                  // what the receiver must decode
  std::size_t GapBefore = 0;         // samples of noise before the transmission
};

// The first Count frames of a protocol: text messages from the fixture's
// sender with random key modes, outer keys, random numbers and bodies
// (random bytes, which go uncompressed, or repeated words, which go
// compressed), each body unique. Each frame is made once per process, and
// frame i is the same however many are made.
inline const std::vector<GateFrame>& GateFrames(std::uint8_t Protocol, int Count) {
  struct Maker {
    std::mt19937 random;
    std::vector<GateFrame> frames;
  };
  static std::map<std::uint8_t, Maker> makers;
  Maker& maker =
      makers.try_emplace(Protocol, Maker{std::mt19937(1000 + Protocol), {}}).first->second;
  FillBlackmanWindow(4096);
  const std::vector<std::string> words = {"CQ ", "de ", "RK3ABC ", "UA9XYZ ", "pse ", "K "};
  auto& random = maker.random;
  for (int i = static_cast<int>(maker.frames.size()); i < Count; ++i) {
    std::string body = std::to_string(i) + ":";
    if (random() % 2) {
      for (std::uint32_t n = 1 + random() % 12; n > 0; --n) body += static_cast<char>(random());
    } else {
      for (std::uint32_t n = 5 + random() % 6; n > 0; --n) body += words[random() % words.size()];
    }
    TProtocol m =
        frame_fixture::TextMessage(Protocol, static_cast<std::uint8_t>(random() % 6), body);
    m.Rand1 = std::to_string(random() % 99);
    m.Rand2 = std::to_string(random() % 99);
    ByteArray stream;
    SeedProgramRandom(1000u * Protocol + static_cast<std::uint32_t>(i));  // the filler bytes
    BuildTxStream(m, stream, frame_fixture::Sender(random() % 2 == 1));
    GateFrame f;
    f.Played =
        carrier_channel::PlayTransmission(stream, carrier_channel::TxSettingsFor(Protocol)).Samples;
    f.Body = body;
    // Half a second of noise before the first frame; the others follow after
    // their predecessor's silent tail.
    f.GapBefore = i == 0 ? 24000 : random() % 4096;
    maker.frames.push_back(std::move(f));
  }
  return maker.frames;
}

// What came back of the first Count frames through the channel.
struct GateResult {
  int Decoded = 0;  // frames decoded with their body unchanged
  int Strays = 0;   // accepted frames that were never sent
};

inline GateResult ReceiveGateFrames(std::uint8_t Protocol, const carrier_channel::Impairments& Link,
                                    int Count) {
  const auto& frames = GateFrames(Protocol, Count);
  std::map<std::string, int> sent;
  for (int i = 0; i < Count; ++i) sent[frames[static_cast<std::size_t>(i)].Body] = i;

  ReceiveChain chain(carrier_channel::CarrierHzOf(Protocol));
  FrameReceiver rx;
  VectorBitmap vector;
  FrameDetector detector(rx, [] { return frame_fixture::UtcNow; });
  TRxFrameSettings settings = frame_fixture::Receiver(Protocol);
  carrier_channel::ImpairedChannel channel(Link);
  std::vector<std::int16_t> recorded;
  std::size_t done = 0;  // samples of recorded already received
  std::set<int> decoded;
  GateResult result;

  // Every whole input buffer recorded so far, as the input handler takes
  // them.
  const auto receive = [&] {
    for (; done + 2048 <= recorded.size(); done += 2048) {
      rx.DemodulateBlock(&recorded[done], 2048, Protocol, chain, false, vector);
      if (detector.DetectFrame(Protocol).DecodeDue) {
        const TTakenFrame taken = detector.TakeFrame();
        settings.RxTimeStamp = taken.RxTimeStamp;
        try {
          const TRxFrame frame = DecodeFrame(taken.FrameSymbols, settings);
          if (frame.Status == TRxFrameStatus::Accepted) {
            const auto it = sent.find(frame.RxBody);
            if (it == sent.end())
              ++result.Strays;
            else
              decoded.insert(it->second);
          }
        } catch (const std::exception&) {  // a damaged body: the frame is dropped
        }
      }
      detector.CheckLimits();
    }
    recorded.erase(recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(done));
    done = 0;
  };
  for (int i = 0; i < Count; ++i) {
    const GateFrame& f = frames[static_cast<std::size_t>(i)];
    channel.PassSilence(f.GapBefore, recorded);
    channel.Pass(f.Played, recorded);
    receive();
  }
  channel.PassSilence(4096, recorded);
  receive();
  result.Decoded = static_cast<int>(decoded.size());
  return result;
}

}  // namespace modem_gate
