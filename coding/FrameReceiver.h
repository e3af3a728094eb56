#pragma once

// The receiving half of the on-air format: DemodulateSample turns each input
// sample into one bit (the carrier phase against a reference that follows the
// carrier), and SliceSymbol turns the length of each constant-phase run into a
// frame symbol appended to RxSymbols (and, while a frame is being recorded, to
// FrameSymbols). The frame detector reads the texts, sets and clears the
// synchronisation flags and resets the receiver on the counts kept here.
//
// One FrameReceiver is the frame-coding module's receiver state: constructing
// it is the module start (texts empty, counts and bits zero) and destroying it
// the module end. The receive chain is the main window's and is passed in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "coding/ReceiveChain.h"
#include "coding/VectorBitmap.h"

// The symbol of a finished run whose RxRunLength value (the run's samples
// less one) is RunValue, or '\0' when it lies outside every window of the
// protocol. Windows: ProtocolV20 and ProtocolV22 give digit k for
// 60 + 40k <= v < 100 + 40k and "#" for 700 <= v < 740; ProtocolV21 gives
// digit k for 75 + 10k <= v < 85 + 10k and "#" for 240 <= v < 260; Morse and
// the test tone have no windows.
char RunSymbol(std::int32_t RunValue, std::uint8_t Protocol);

class FrameReceiver {
 public:
  // One input sample of the current protocol; ends by slicing the decided
  // bit. Plots the demodulator's point into Vector when RxSynced or
  // VectorDisplayOn is set, and leaves Vector untouched otherwise.
  void DemodulateSample(std::int16_t Sample, std::uint8_t Protocol, ReceiveChain& Chain,
                        bool VectorDisplayOn, VectorBitmap& Vector);

  // The same as DemodulateSample on each of Count samples in turn, with
  // bit-identical results (same arithmetic, same summation order), for one
  // input buffer at a time: the filters without feedback (band filter and
  // Hilbert transformer) run over the whole block first, many outputs at a
  // time, then TrackBlock runs the rest sample by sample, and the points
  // are plotted after it. RxSynced and the display flag hold for the whole
  // block, as they do for one input buffer.
  void DemodulateBlock(const std::int16_t* Samples, std::size_t Count, std::uint8_t Protocol,
                       ReceiveChain& Chain, bool VectorDisplayOn, VectorBitmap& Vector);

  // The part of the demodulator with feedback, on a block of Hilbert
  // outputs: level filter, carrier loop, decision, slicing and the points.
  // Each sample's phase error steers the next sample's oscillator step, so
  // this runs strictly one sample after the other and bounds the speed of
  // any receiver that keeps these results.
  void TrackBlock(const double* InPhase, const double* Quad, std::size_t Count,
                  std::uint8_t Protocol, ReceiveChain& Chain, bool VectorDisplayOn,
                  VectorBitmap& Vector);

  // Counts the run of equal bits; at a reversal turns the finished run into
  // a symbol (or none), and counts an error for a run shorter than 15
  // samples and for every sample of a run beyond 5000.
  void SliceSymbol(std::uint8_t Bit, std::uint8_t Protocol);

  std::string RxSymbols;           // every symbol sliced since the last reset
  std::string FrameSymbols;        // symbols sliced while RxSynced and not RxFrameEnded
  bool RxSynced = false;           // set by the detector at the synchronisation pattern
  bool RxFrameEnded = false;       // set by the detector at the end of the frame
  std::int32_t RxRunLength = 0;    // samples since the last reversal, that sample not counted
  std::int64_t RxErrorCount = 0;   // slicer errors since the last reset
  std::int64_t RxSampleCount = 0;  // samples sliced since the last reset
  std::uint8_t RxLastBit = 0;      // bit of the previous sample
  double RxPhaseError = 0;         // radians; fed back to the carrier oscillator

 private:
  // The demodulation from the Hilbert outputs I and Q and the level filter's
  // output on: normalising, mixing with the carrier oscillator, low-pass,
  // decision and phase error. Returns the bit; Point receives the point to
  // plot.
  std::uint8_t DemodulateIQ(double I, double Q, double Level, ReceiveChain& Chain,
                            VectorBitmap::Point& Point);

  // Scratch of DemodulateBlock, kept to avoid allocating per buffer.
  std::vector<double> bandIn_, hilbertIn_, quad_;
  std::vector<VectorBitmap::Point> points_;
};
