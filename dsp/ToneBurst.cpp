/*
 * Writes a faded sine into the caller's span, sample by sample, with the rate and the fade length
 * fixed in the code.
 */
#include "dsp/ToneBurst.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

void ToneBurst(int FrequencyHz, double Amplitude, std::span<std::int16_t> Samples) {
  constexpr std::size_t FadeSamples = 240;  // 5 ms
  const std::size_t count = Samples.size();
  // A burst shorter than 480 samples fades over half its length, so that the two fades meet
  // instead of overlapping.
  const std::size_t fade = std::min(FadeSamples, count / 2);
  const double step = 2 * std::numbers::pi * FrequencyHz / 48000;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t edge = std::min(i, count - 1 - i);  // samples to the nearer end
    // With fade 240, edge 0 plays silent and edge 120 plays at half amplitude.
    const double gain = edge < fade
                            ? 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(edge) /
                                                   static_cast<double>(fade))
                            : 1.0;
    const double s = Amplitude * gain * std::sin(step * static_cast<double>(i));
    Samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(s, -32767.0, 32767.0)));
  }
}
