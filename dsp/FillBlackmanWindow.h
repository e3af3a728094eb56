#pragma once

// The analysis window of the 4096-point input spectrum and of the transmit
// band limiter: a periodic Blackman window written into the shared
// SpectrumWindow. The main window fills it once when it is created.

#include <cstdint>

// Sets SpectrumWindow to N entries (N = 0 leaves it empty) of
// (0.42 - 0.5 cos(2 pi i / N)) + 0.08 cos(4 pi i / N), computed in extended
// precision. Periodic: the divisor is N, so entry N - i equals entry i.
void FillBlackmanWindow(std::uint16_t N);
