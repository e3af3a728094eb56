/*
 * Builds one carrier's receive filters and oscillator, with the FIR band edges given as fractions
 * of the 48000 Hz sample rate.
 */
#include "coding/ReceiveChain.h"

namespace {

constexpr double kSampleRate = 48000;

// Band edge in Hz as a fraction of the sample rate.
double Edge(double hz) { return hz / kSampleRate; }

}  // namespace

// For c = 1800 the narrow band is 1575..2025 Hz (c / 4 = 450) and the wide band is 1350..2250 Hz
// (c / 2 = 900).
ReceiveChain::ReceiveChain(std::int32_t c)
    : MorseFilter(FirBandPass, Edge(999.5), Edge(1000.5), 1, 200),
      RxFilterNarrow(FirBandPass, Edge(c - (c / 4) / 2.0), Edge(c + (c / 4) / 2.0), 80, 40),
      RxFilterWide(FirBandPass, Edge(c - (c / 2) / 2.0), Edge(c + (c / 2) / 2.0), 40, 20),
      RxCarrierNco(c, kSampleRate),
      RxLevelFilter(c / 2.0, kSampleRate),
      RxFilterI(2, c / 2.0, kSampleRate, 0.8, 1.0),
      RxFilterQ(2, c / 2.0, kSampleRate, 0.8, 1.0) {}
