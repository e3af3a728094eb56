#pragma once

// Cascade of identical resonant second-order low-pass sections (bilinear
// transform of the analogue resonant low-pass, peak at Fpeak). The
// demodulator smooths its in-phase and quadrature mixer products with it.

#include <array>
#include <cstdint>
#include <vector>

class TIirLPF {
 public:
  // Fpeak and SampleRate in Hz; Q must exceed sqrt(0.5) (std::domain_error
  // otherwise).
  TIirLPF(std::uint8_t Sections, double Fpeak, double SampleRate, double Q, double Gain);

  // One sample through every section in turn.
  double Filter(double X) {
    for (std::uint8_t s = 0; s < Sections; ++s) {
      const double t = X * B0 + State[0][s] * A1 - State[1][s] * A2;
      X = Gain * (State[0][s] * B1 + t + State[1][s]);
      State[1][s] = State[0][s];
      State[0][s] = t;
    }
    return X;
  }

  double A2;  // feedback weight of the state two samples back
  double A1;  // feedback weight of the state one sample back
  double B0;  // input weight
  double B1;  // middle numerator weight, always 2
  double Gain;
  std::uint8_t Sections;
  // Row 0: each section's state one sample back; row 1: two samples back.
  std::array<std::vector<double>, 2> State;
};
