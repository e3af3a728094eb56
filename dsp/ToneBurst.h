#pragma once

// One tone of the audible signals: a sine at 48000 samples per second that
// fades in and out over its first and last 5 ms (raised cosine), so that a
// pattern of short tones plays without clicks between them.

#include <cstdint>
#include <span>

// Fills Samples with the tone of FrequencyHz at the peak Amplitude (at most
// 32767).
void ToneBurst(int FrequencyHz, double Amplitude, std::span<std::int16_t> Samples);
