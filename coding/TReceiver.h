#pragma once

// The modem's one receiver: the receive chain of the current carrier, the
// demodulator and slicer state (FrameReceiver) and the frame detector that
// works on it. The audio engine drives it once per input buffer
// (Demodulate) and rebuilds or frees its chain; the frame decoder runs the
// detector steps through it (Detect, CheckLimits), takes each ended frame
// (TakeFrame) and resets it. Nothing else changes the receiver's state;
// the displays and the tests read it through State.
//
// Owned by the audio engine; plain C++, like the chain and the detector it
// holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "coding/FrameDetector.h"
#include "coding/FrameReceiver.h"
#include "coding/ReceiveChain.h"
#include "coding/VectorBitmap.h"
#include "dsp/TFIRFilter.h"

class TReceiver {
 public:
  // UtcNow gives UTC in days since 1899-12-30; it is read when a frame
  // synchronises.
  explicit TReceiver(std::function<double()> UtcNow);
  TReceiver(const TReceiver&) = delete;
  TReceiver& operator=(const TReceiver&) = delete;

  // A fresh chain for CarrierHz, its states at zero; the symbol state
  // carries over.
  void Rebuild(std::int32_t CarrierHz);
  void Free();
  bool HasChain() const { return chain_ != nullptr; }
  // The chain's Morse shaping filter, which the transmit synthesis shares;
  // null without a chain.
  TFIRFilter* MorseFilter() { return chain_ ? &chain_->MorseFilter : nullptr; }

  // One input block of Protocol through the chain (which must exist): the
  // demodulator's points go to Vector while a frame is synchronised or
  // VectorDisplayOn is set.
  void Demodulate(std::span<const std::int16_t> Block, std::uint8_t Protocol, bool VectorDisplayOn,
                  VectorBitmap& Vector);

  // The detector steps after a processed block, and the limits after every
  // returned one (FrameDetector).
  TDetectorResult Detect(std::uint8_t Protocol) { return detector_.DetectFrame(Protocol); }
  bool CheckLimits() { return detector_.CheckLimits(); }
  // Counts, flags and symbol texts to idle; the chain carries over.
  void Reset() { detector_.ResetReceiver(); }
  // The ended frame, the receiver reset to collect the next one.
  TTakenFrame TakeFrame() { return detector_.TakeFrame(); }

  // A frame has synchronised and is being received or waits for its decode.
  bool Synced() const { return rx_.RxSynced; }
  // Arrival of the frame last synchronised, Round(UtcNow x 100000).
  std::int64_t ArrivalStamp() const { return detector_.RxTimeStamp; }
  const FrameReceiver& State() const { return rx_; }

 private:
  std::unique_ptr<ReceiveChain> chain_;
  FrameReceiver rx_;
  FrameDetector detector_;  // after rx_, which it works on
};
