#include "dsp/TIirLPF.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

TIirLPF::TIirLPF(std::uint8_t sections, double Fpeak, double SampleRate, double Q, double gain)
    : Gain(gain),
      Sections(sections),
      State{std::vector<double>(sections, 0.0), std::vector<double>(sections, 0.0)} {
  // Below sqrt(0.5) there is no real design: fail as the run-time's invalid
  // floating-point operation would instead of filtering with NaN weights.
  if (!(Q * Q - 0.5 > 0)) throw std::domain_error("Invalid floating point operation");
  const double w = std::numbers::pi * Fpeak / SampleRate;
  const double k = std::sin(w) / std::cos(w) / std::sqrt(Q * Q - 0.5);
  const double g = Q * Q * k * k;
  A2 = (1 - k + g) / (1 + k + g);
  A1 = 2 * (1 - g) / (1 + k + g);
  B0 = g / (1 + k + g);
  B1 = 2;
}
