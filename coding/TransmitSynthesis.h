#pragma once

// The output side of the audio engine without the device: turns the keying
// stream of one transmission into the 2048-sample blocks that the output
// device plays, and decides what each played buffer is refilled with.
//
// A frame is a phase-reversing carrier (negated where the stream holds 0)
// faded in over its first 1023 samples and out over its last 1023; Morse is
// a keyed 1000 Hz tone shaped by the Morse filter; the test tone is the
// carrier reversed for 199 of every 400 samples (steady while "Morse" is
// checked in the protocol menu) and never ends by itself. Every block is
// band-limited: the previous and the current block, windowed, are
// transformed, the bins outside the protocol's band are zeroed, the frame is
// transformed back and its middle half, with the window divided out, is
// played. The output therefore lags the stream by 1024 samples.
//
// The audio engine owns one and drives it from its output notifications:
//
//   opened:      Open(...); write the four buffers silent (TxOut is all
//                zeros after Open, so copying it serves).
//   buffer done: when a stop was requested, reset and close the device;
//                otherwise NextBuffer(what the device is still to play)
//                says what to do: Block or Silence, copy TxOut into the
//                buffer and write it (after a Block the progress bar takes
//                TxPos); Stop, set TxStopRequested and write nothing, so
//                that the next completion closes.
//   closed:      Close().
//
// So a stream of 2048 x k samples plays as four silent buffers, k blocks and
// four silent buffers, and the device closes at the sixth completion after
// the one that wrote the last block: on a card the last block has been
// played by then. A device that takes buffers before it plays them (a sound
// server behind its plugin) says so with each buffer it hands back, and
// while it still has to play some of the last block the tail goes on with
// more silent buffers, for at most what it said when the four were over and
// one buffer more, and never for more than TxTailMostBuffers: the
// transmitter is released only once the signal is out. All buffers are
// allocated once, at construction; nothing is allocated per block.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dsp/FftTransform.h"
#include "dsp/TFIRFilter.h"
#include "dsp/TGenSin.h"

inline constexpr std::size_t TxBlockSamples = 2048;  // one output buffer
inline constexpr int TxSilentBuffers = 4;            // in front of and behind a stream
// The most silent buffers added behind those four while the device is still
// playing the signal: about 1.5 s, however late it says it plays.
inline constexpr int TxTailMostBuffers = 35;

// What a played output buffer is refilled with.
enum class TxNext {
  Block,    // TxOut holds the next band-limited block
  Silence,  // TxOut holds zeros: one of the buffers of the silent tail
  Stop,     // the tail is over: request the stop, write nothing
};

// What the transmission is made of, read from the main window when the
// output device opens. The protocol menu is disabled while a transmission
// runs, so none of it changes before the device closes.
struct TxSettings {
  std::uint8_t Protocol = 0;      // ProtocolV20, V21, V22, ProtocolMorse or ProtocolTestTone
  std::int32_t CarrierHz = 1800;  // carrier of the frame protocols and of the test tone
  // The band limiter keeps bins TxBinLow + 1 .. TxBinHigh - 1 (and their
  // mirrors) of the 4096-point frame; 0 <= TxBinLow < TxBinHigh <= 2048.
  std::int32_t TxBinLow = 80;
  std::int32_t TxBinHigh = 226;
  bool MorseChecked = false;  // mnuMorse: the test tone is a steady tone
};

class TransmitSynthesis {
 public:
  TransmitSynthesis();

  // The output-open notification: clears the blocks and fades, takes the
  // stream (the caller keeps TxKeying alive until Close; the test tone does
  // not read it) and creates the tone generator. MorseFilter (the receive
  // chain's, which the main window rebuilds only while nothing is sent)
  // shapes the Morse tone and must also live until Close. Throws
  // std::invalid_argument for bins outside their range, and std::logic_error
  // when SpectrumWindow does not hold the 4096-point window or Morse is to be
  // sent without a filter.
  void Open(std::span<const std::uint8_t> TxKeying, const TxSettings& Settings,
            TFIRFilter* MorseFilter);

  // One played output buffer while the transmission is open and no stop is
  // requested: synthesizes and band-limits the next block while samples
  // remain, else counts the silent tail. Unplayed: of the samples written up
  // to the end of the buffer that came back, those the device is still to
  // play; with four buffers in flight, that buffer was filled four
  // completions before this one.
  TxNext NextBuffer(std::size_t Unplayed = 0);

  // The output-close notification: the stream is over and the generator
  // released.
  void Close();

  // Output block being written: 2048 signed 16-bit samples.
  std::vector<std::int16_t> TxOut;
  // The previously and the currently synthesized block, 2048 each.
  std::vector<double> TxPrev, TxCur;
  // The windowed 4096-point transform frame of the band limiter.
  std::vector<TComplexSingle> TxSpectrum;

  std::span<const std::uint8_t> TxKeying;  // the stream of this transmission
  std::int64_t TxPos = 0;              // next entry of TxKeying to read (counts on past its end)
  std::int64_t TxLength = 0;           // entries in TxKeying
  std::int64_t TxRemaining = 0;        // samples still to synthesize; may run below 0
  double RampUpDivisor = 50.0;         // fade-in divisor, falling towards 1
  double RampDownDivisor = 1.0;        // fade-out divisor, growing
  std::int32_t TestToneCount = 0;      // samples into the test tone's 400-sample pattern
  std::int32_t TxTailCount = 0;        // completions counted after the stream ended
  std::int32_t TxTailExtra = 0;        // silent buffers the tail may add beyond the four
  std::optional<TGenSin> TxGenerator;  // lives from Open to Close

 private:
  bool SignalUnplayed(std::size_t Unplayed);
  void SynthesizeBlock();
  double FrameSample(std::uint8_t Key);
  double MorseSample(std::uint8_t Key);
  double TestToneSample();
  void BandLimit();

  TxSettings settings_;
  TFIRFilter* morseFilter_ = nullptr;
  std::vector<TComplexSingle> fftScratch_;  // the transform's permutation buffer
};
