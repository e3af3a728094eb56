#pragma once

// Input buffers into the main window as the audio engine hands them on, for
// the tests of the receiving rooms: per buffer of 2048 samples the vector
// display cleared, the demodulator, the displays and the frame detector
// with its limits, in the engine's order. A Feeder hands over one buffer
// per event, so that buffers keep arriving while a decode processes events
// (its signals, its answer pause), as they do from the sound card.
//
// Transmission makes what the receiving station hears of one message: the
// frame builder's keying stream on the carrier, with the carrier ahead of
// it and silence around.

#include <QCoreApplication>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/ModemDisplays.h"
#include "app/TMainModemForm.h"
#include "coding/BuildTxStream.h"
#include "coding/TReceiver.h"
#include "shared/SharedState.h"
#include "tests/coding/CarrierChannel.h"

namespace reception_feed {

// The receiver listening on Protocol's carrier with the RX button down.
inline void Listen(TMainModemForm& Form, std::uint8_t Protocol) {
  Form.Addressing().Protocol = Protocol;
  Form.Engine().Receiver().Rebuild(carrier_channel::CarrierHzOf(Protocol));
  Form.Controls().Audio.BtnRX->setChecked(true);
}

inline void FeedBuffer(TMainModemForm& Form, std::span<const std::int16_t> Block) {
  AudioEngine& engine = Form.Engine();
  ModemDisplays& displays = Form.Displays();
  TReceiver& rx = engine.Receiver();
  const auto vectorShown = [&] { return rx.Synced() || Form.Shared().VectorDisplayOn; };
  if (vectorShown()) displays.VectorBitmap.Clear();
  const bool rxDown = Form.Controls().Audio.BtnRX->isChecked();
  if (rxDown)
    rx.Demodulate(Block, Form.Addressing().Protocol, Form.Shared().VectorDisplayOn,
                  displays.VectorBitmap);
  displays.InputSamples(Block, rxDown);
  if (vectorShown()) displays.VectorPaintBoxPaint();
  displays.BufferDone();
  Form.Decoder().DetectFrame();
  Form.Decoder().CheckReceiverLimits();
}

// Every buffer of Samples in turn, the last one filled up with silence.
inline void Feed(TMainModemForm& Form, std::vector<std::int16_t> Samples) {
  Samples.resize((Samples.size() + 2047) / 2048 * 2048, 0);
  for (std::size_t at = 0; at < Samples.size(); at += 2048)
    FeedBuffer(Form, std::span<const std::int16_t>(Samples).subspan(at, 2048));
}

class Feeder : public QObject {
 public:
  // One buffer every IntervalMs (0: as fast as events are processed).
  Feeder(TMainModemForm& Form, int IntervalMs) : form_(Form), intervalMs_(IntervalMs) {}

  void Append(std::vector<std::int16_t> Samples) {
    Samples.resize((Samples.size() + 2047) / 2048 * 2048, 0);
    for (std::size_t at = 0; at < Samples.size(); at += 2048)
      buffers_.emplace_back(Samples.begin() + static_cast<std::ptrdiff_t>(at),
                            Samples.begin() + static_cast<std::ptrdiff_t>(at + 2048));
  }
  // Starts handing the buffers over through the event loop.
  void Start() { Post(); }
  bool Done() const { return buffers_.empty() && !posted_; }

 private:
  void Post() {
    posted_ = true;
    QTimer::singleShot(intervalMs_, this, [this] { Step(); });
  }
  // The next buffer is posted before this one is handled: a decode that
  // this buffer starts processes events, and receives it meanwhile.
  void Step() {
    posted_ = false;
    if (buffers_.empty()) return;
    const std::vector<std::int16_t> block = std::move(buffers_.front());
    buffers_.pop_front();
    if (!buffers_.empty()) Post();
    FeedBuffer(form_, block);
  }

  TMainModemForm& form_;
  int intervalMs_;
  std::deque<std::vector<std::int16_t>> buffers_;
  bool posted_ = false;
};

// The station's samples of one message: carrier ahead of the frame (so its
// first symbol starts clean), the frame, then silence.
inline std::vector<std::int16_t> Transmission(TProtocol Message, const TTxFrameSettings& Sender) {
  ByteArray stream;
  BuildTxStream(Message, stream, Sender);
  carrier_channel::ChannelOptions options;
  options.LeadInSamples = 1100;
  std::vector<std::int16_t> samples =
      carrier_channel::PlayCarrier(stream, carrier_channel::CarrierHzOf(Message.Protocol), options);
  samples.resize(samples.size() + 4096, 0);
  return samples;
}

// The same from the frame's symbol text, for frames changed on the way.
inline std::vector<std::int16_t> SymbolsTransmission(std::string_view Symbols,
                                                     std::uint8_t Protocol) {
  carrier_channel::ChannelOptions options;
  options.LeadInSamples = 1100;
  std::vector<std::int16_t> samples =
      carrier_channel::PlayCarrier(carrier_channel::KeyingStream(Symbols, Protocol),
                                   carrier_channel::CarrierHzOf(Protocol), options);
  samples.resize(samples.size() + 4096, 0);
  return samples;
}

}  // namespace reception_feed
