// The transmit band limiter's transform pair at 4096 points: forward with
// reordering, then inverse with reordering and scaling, in place. FFTW's
// single-precision plans of the same size run beside it as the reference.

#include "dsp/FftTransform.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#if ORME_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

constexpr int N = 4096;

std::vector<TComplexSingle> TestSignal() {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<TComplexSingle> x(N);
  for (TComplexSingle& c : x) c = {dist(rng), dist(rng)};
  return x;
}

void BM_FftTransform4096(benchmark::State& state) {
  FftInitTables();
  std::vector<TComplexSingle> data = TestSignal(), temp(N);
  for (auto _ : state) {
    FftTransform(data.data(), N, false, false, true, temp.data());
    FftTransform(data.data(), N, true, true, true, temp.data());
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FftTransform4096);

// The same pair when the caller works in kernel order and skips both
// permutations.
void BM_FftTransform4096Chained(benchmark::State& state) {
  FftInitTables();
  std::vector<TComplexSingle> data = TestSignal();
  for (auto _ : state) {
    FftTransform(data.data(), N, false, false, false, nullptr);
    FftTransform(data.data(), N, true, true, false, nullptr);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FftTransform4096Chained);

#if ORME_HAVE_FFTW
// FFTW's complex forward and backward plans, in place, measured plans; the
// backward result is scaled by 1/N as FftTransform does. The argument adds
// planner flags: FFTW_NO_SIMD gives the scalar figure beside our scalar code.
void BM_Fftw4096(benchmark::State& state) {
  const unsigned flags = FFTW_MEASURE | static_cast<unsigned>(state.range(0));
  fftwf_complex* data = fftwf_alloc_complex(N);
  fftwf_plan forward = fftwf_plan_dft_1d(N, data, data, FFTW_FORWARD, flags);
  fftwf_plan backward = fftwf_plan_dft_1d(N, data, data, FFTW_BACKWARD, flags);
  const std::vector<TComplexSingle> x = TestSignal();
  for (int i = 0; i < N; ++i) {
    data[i][0] = x[i].Re;
    data[i][1] = x[i].Im;
  }
  const float scale = 1.0f / N;
  for (auto _ : state) {
    fftwf_execute(forward);
    fftwf_execute(backward);
    for (int i = 0; i < N; ++i) {
      data[i][0] *= scale;
      data[i][1] *= scale;
    }
    benchmark::DoNotOptimize(data);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(backward);
  fftwf_free(data);
}
BENCHMARK(BM_Fftw4096)->ArgName("no_simd")->Arg(0)->Arg(FFTW_NO_SIMD);
#endif

}  // namespace
