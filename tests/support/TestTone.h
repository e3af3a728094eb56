#pragma once

// A pure tone as 16-bit input samples, for the spectrum and waterfall
// tests: Count samples at 48000 Hz from sample Start of a sine of the
// given peak Amplitude, so that consecutive buffers join without a step.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

// One bin of the 4096-point input spectrum, Hz.
inline constexpr double SpectrumBinHz = 48000.0 / 4096;

inline std::vector<std::int16_t> TestTone(double Hz, double Amplitude, std::size_t Start,
                                          std::size_t Count = 2048) {
  std::vector<std::int16_t> samples(Count);
  for (std::size_t i = 0; i < Count; ++i)
    samples[i] = static_cast<std::int16_t>(std::lround(
        Amplitude * std::sin(2 * std::numbers::pi * Hz * static_cast<double>(Start + i) / 48000)));
  return samples;
}
