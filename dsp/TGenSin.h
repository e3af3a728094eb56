#pragma once

// Transmit tone generator: steps a phase in degrees and reads a whole-degree
// sine table, so the tone repeats exactly. The audio engine makes one per
// transmission (frame carrier, Morse tone or test tone).

#include <array>
#include <cstdint>

// Entry i is sin(i degrees), i = 0 .. 359.
extern const std::array<double, 360> SinDegTable;

class TGenSin {
 public:
  TGenSin(std::int32_t StartPhaseDeg, double Freq, double Amplitude, std::int32_t SampleRate);

  // -Amplitude x sin(Phase) with the phase rounded to a whole degree (halves
  // to even), from the phase before this call's step.
  double NextSample();

  double Phase;      // degrees, in [-180, 180)
  double Step;       // degrees per sample
  double NextPhase;  // the wrapped phase for the next call, degrees
  double Amplitude;
};
