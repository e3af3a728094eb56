/*
 * Defines the 35 coefficients and the block form of the transformer. ProcessBlock hands the ring
 * and the block to LinearizeBlock, which fills history_. It then reads each in-phase output 17
 * entries before history_[34 + j] and leaves the quadrature outputs to ConvolveBlock with the
 * coefficients.
 */
#include "dsp/THilbert.h"

#include "dsp/BlockConvolution.h"

const std::array<double, 35> HilbertCoefficients = {
    -0.00543246000084358,   3.42854809248329E-05,  -0.00914574264388444, 6.89392718555355E-05,
    -0.0164304048268173,    0.000115764912195663,  -0.0273050451038467,  0.000151654561466247,
    -0.0434211184289123,    0.000170436841508293,  -0.0681392139008395,  0.0001605410547708,
    -0.110138307308294,     0.000128660816138287,  -0.201520972310985,   7.30126343916684E-05,
    -0.63299351073562,      0.0,                   0.63299351073562,     -7.30126343916684E-05,
    0.201520972310985,      -0.000128660816138287, 0.110138307308294,    -0.0001605410547708,
    0.0681392139008395,     -0.000170436841508293, 0.0434211184289123,   -0.000151654561466247,
    0.0273050451038467,     -0.000115764912195663, 0.0164304048268173,   -6.89392718555355E-05,
    0.00914574264388444,    -3.42854809248329E-05, 0.00543246000084358,
};

// The ring holds exactly the 35 inputs that Process reads, at offsets 0 to -34.
THilbert::THilbert() : Buffer(35) {}

void THilbert::ProcessBlock(const double* In, double* InPhase, double* Quad, std::size_t Count) {
  LinearizeBlock(Buffer, In, Count, history_);
  // Integer division makes this 17, the middle tap of the antisymmetric set.
  const std::size_t delay = static_cast<std::size_t>(TapCount / 2);
  for (std::size_t j = 0; j < Count; ++j) InPhase[j] = history_[34 + j - delay];
  ConvolveBlock(HilbertCoefficients.data(), 35, history_, Quad, Count);
}
