#pragma once

// The frame detector: once per input buffer it looks at the symbols that the
// slicer has added and moves the receiver from idle (symbols piling up in
// RxSymbols) to synchronised (at "012345": arrival time stamped, FrameSymbols
// recording) to ended (at "###": the frame is due for decoding), and back to
// idle through ResetReceiver when a limit is passed. The window-free half
// only: the main window's decoder room shows what the results say (imgSync,
// the BtnTX font, the vector display) and calls the decoder.
//
// Per processed input buffer, after the demodulation, the displays and the
// level work: DetectFrame; when it says DecodeDue, the decoder starts with
// TakeFrame. Then for every returned buffer, also while the input is being
// stopped: CheckLimits.
//
// A decode runs with the window messages pumped (beeps, the answer delay),
// so buffers go on being demodulated and detected meanwhile, and a next
// frame may synchronise, or even end and be decoded nested, before the first
// decode has finished. TakeFrame therefore resets the receiver state when the
// decode starts, and the decode's final reset must not touch it again (only
// its window part runs): everything sliced after TakeFrame belongs to the
// next frame.

#include <cstdint>
#include <functional>
#include <string>

#include "coding/FrameReceiver.h"

// What one buffer's detector steps did; each flag asks the window room for
// its part.
struct TDetectorResult {
  bool Synced = false;     // the synchronisation pattern was found: BtnTX font grey
  bool Receiving = false;  // a frame is being recorded: show imgSync
  bool Reset = false;      // a limit reset the receiver: the window part of ResetReceiver
  bool DecodeDue = false;  // the frame has ended: clear the vector display, then decode
};

// The frame a decode works on, taken when it starts.
struct TTakenFrame {
  std::string FrameSymbols;      // the symbols recorded between synchronisation and end
  std::int64_t RxTimeStamp = 0;  // its arrival time, Round(UtcNow x 100000)
};

// Errors that drop a frame being recorded: above 20 for ProtocolV20 and
// ProtocolV21, above 400 for ProtocolV22 (whose Reed-Solomon block mends
// many); Morse and the test tone have no such limit.
inline constexpr std::int64_t FrameErrorLimit = 20;
inline constexpr std::int64_t FrameErrorLimitV22 = 400;
// Limits checked for every buffer: 33 s of samples since the last reset, and
// errors in any state.
inline constexpr std::int64_t RxSampleLimit = 1'584'000;
inline constexpr std::int64_t RxErrorLimit = 1500;

class FrameDetector {
 public:
  // UtcNow gives UTC in days since 1899-12-30; it is read when a frame
  // synchronises. Rx is the frame-coding module's receiver state and must
  // outlive the detector.
  FrameDetector(FrameReceiver& Rx, std::function<double()> UtcNow);

  // The detector steps for one processed buffer of the given protocol.
  TDetectorResult DetectFrame(std::uint8_t Protocol);

  // The sample and error limits, for every returned buffer; true when they
  // reset the receiver (its window part is then due).
  bool CheckLimits();

  // The receiver-state part of ResetReceiver: counts, flags and texts to
  // their idle values. RxLastBit, RxPhaseError and the receive chain carry
  // over into the next frame.
  void ResetReceiver();

  // The start of a decode: the ended frame's symbols and arrival time, with
  // the receiver reset, so that what is sliced from here on is the next
  // frame's.
  TTakenFrame TakeFrame();

  // Arrival time of the frame being received, units of 10^-5 day (0.864 s).
  std::int64_t RxTimeStamp = 0;

 private:
  FrameReceiver& rx_;
  std::function<double()> utcNow_;
};
