/*
 * Evaluates the Blackman sum per index in long double and narrows it to double only on store, so
 * the three terms round once.
 */
#include "dsp/FillBlackmanWindow.h"

#include <cmath>
#include <numbers>

#include "shared/ModemConst.h"

void FillBlackmanWindow(std::uint16_t N) {
  constexpr long double twoPi = 2 * std::numbers::pi_v<long double>;
  SpectrumWindow.assign(N, 0.0);
  for (int i = 0; i < N; ++i) {
    const long double angle = twoPi * i / N;
    SpectrumWindow[i] =
        static_cast<double>((0.42L - 0.5L * std::cos(angle)) + 0.08L * std::cos(2 * angle));
  }
}
