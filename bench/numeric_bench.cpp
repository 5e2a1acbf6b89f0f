// Timing of the numeric routines at the sizes their fast paths were made
// for, each beside a peer: the straightforward routine they replace (from the
// native tests' reference_numeric.hpp) and, for the max-times product, a
// tight multiply-and-compare loop over two vectors held in the first-level
// cache, the speed a single cell's loop can reach; and the register
// ceiling of the max-times product beside it over many shapes. Items count
// element triples (i, j, k) for the products, values for the summaries and
// point pairs for the kernel. Inputs are fixed by their seeds.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "../tests/native/numeric/reference_numeric.hpp"
#include "numeric/kernel_summaries.hpp"
#include "numeric/max_times.hpp"
#include "numeric/max_times_kernels.hpp"

#if TARVEX_HAS_AVX2_PATH && defined(__SSE2__)
#define TARVEX_BENCH_CEILING 1
#include <immintrin.h>
#else
#define TARVEX_BENCH_CEILING 0
#endif

namespace {

std::vector<double> uniformValues(long long count, double low, double high, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> value(low, high);
  std::vector<double> out(static_cast<std::size_t>(count));
  for (double& x : out) x = value(rng);
  return out;
}

// The peer of the max-times product: one running maximum over n products,
// strict comparison, inputs in the first-level cache.
void BM_TightMultiplyCompareLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> x = uniformValues(n, -1.0, 1.0, 1);
  const std::vector<double> y = uniformValues(n, -1.0, 1.0, 2);
  for (auto _ : state) {
    const double* xs = x.data();
    const double* ys = y.data();
    benchmark::DoNotOptimize(xs);
    benchmark::DoNotOptimize(ys);
    double best = 0.0;
    for (int k = 0; k < n; ++k) {
      const double product = xs[k] * ys[k];
      if (product > best) best = product;
    }
    benchmark::DoNotOptimize(best);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TightMultiplyCompareLoop)->Arg(512)->Arg(4096);

// Arguments: n = m = q. Products of uniform values on [-1, 1) into zeros.
template <bool reference>
void maxTimesProduct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const long long size = static_cast<long long>(n) * n;
  const std::vector<double> A = uniformValues(size, -1.0, 1.0, 3);
  const std::vector<double> B = uniformValues(size, -1.0, 1.0, 4);
  std::vector<double> C(static_cast<std::size_t>(size));
  for (auto _ : state) {
    std::fill(C.begin(), C.end(), 0.0);
    if (reference) {
      tarvex_reference::maxTimesProduct(n, n, n, A.data(), B.data(), C.data());
    } else {
      tarvex::maxTimesInnerProduct(n, n, n, A.data(), B.data(), C.data());
    }
    benchmark::DoNotOptimize(C.data());
  }
  state.SetItemsProcessed(state.iterations() * size * n);
}
void BM_TarvexInner2(benchmark::State& state) { maxTimesProduct<false>(state); }
void BM_TarvexInner2Reference(benchmark::State& state) { maxTimesProduct<true>(state); }
BENCHMARK(BM_TarvexInner2)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TarvexInner2Reference)->Arg(512)->Unit(benchmark::kMillisecond);

// The register ceiling of the max-times product: eight independent running
// maxima, each raised by one product per step, with every operand already
// in a register (no loads or stores at all). A step is 8 multiplications
// and 8 maxima of `lanes` doubles, so it counts 8 * lanes triples; nothing
// a product of matrices does can run faster on the same instructions.
#if TARVEX_BENCH_CEILING
__attribute__((target("avx2"))) double ceilingStepsAvx2(long long steps, double seed) {
  __m256d x = _mm256_set1_pd(seed);
  __m256d y = _mm256_set1_pd(1.0 + seed);
  __m256d best[8];
  for (int i = 0; i < 8; ++i) best[i] = _mm256_set1_pd(i);
  for (long long t = 0; t < steps; ++t) {
    __asm__("" : "+x"(x), "+x"(y));  // the operands may change: no hoisting
    __m256d product[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) product[i] = _mm256_mul_pd(i % 2 ? x : y, i % 4 < 2 ? y : x);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) best[i] = _mm256_max_pd(product[i], best[i]);
  }
  __m256d all = best[0];
  for (int i = 1; i < 8; ++i) all = _mm256_max_pd(all, best[i]);
  return _mm256_cvtsd_f64(all);
}

double ceilingStepsSse2(long long steps, double seed) {
  __m128d x = _mm_set1_pd(seed);
  __m128d y = _mm_set1_pd(1.0 + seed);
  __m128d best[8];
  for (int i = 0; i < 8; ++i) best[i] = _mm_set1_pd(i);
  for (long long t = 0; t < steps; ++t) {
    __asm__("" : "+x"(x), "+x"(y));
    __m128d product[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) product[i] = _mm_mul_pd(i % 2 ? x : y, i % 4 < 2 ? y : x);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) best[i] = _mm_max_pd(product[i], best[i]);
  }
  __m128d all = best[0];
  for (int i = 1; i < 8; ++i) all = _mm_max_pd(all, best[i]);
  return _mm_cvtsd_f64(all);
}

// Argument: 1 for the 256-bit registers, 0 for the baseline 128-bit ones.
void BM_MaxTimesRegisterCeiling(benchmark::State& state) {
  const bool wide = state.range(0) == 1;
  if (wide && !tarvex::isMaxTimesPathAvailable(tarvex::maxTimesPath::avx2)) {
    state.SkipWithError("no AVX2 on this processor");
    return;
  }
  const long long steps = 1 << 20;
  const double seed = 0.25;
  for (auto _ : state) {
    double top = wide ? ceilingStepsAvx2(steps, seed) : ceilingStepsSse2(steps, seed);
    benchmark::DoNotOptimize(top);
  }
  state.SetItemsProcessed(state.iterations() * steps * 8 * (wide ? 4 : 2));
}
BENCHMARK(BM_MaxTimesRegisterCeiling)->Arg(1)->Arg(0);
#endif

// Arguments: n, m, q and the path (1: the entry point, which takes the
// widest path; 0: the baseline path forced). A and B uniform on [-1, 1);
// C starts at zeros once: every later call computes and compares every
// triple again, so each iteration does the same work.
void BM_TarvexInner2Shape(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int m = static_cast<int>(state.range(1));
  const int q = static_cast<int>(state.range(2));
  const bool entry = state.range(3) == 1;
  const std::vector<double> A = uniformValues(static_cast<long long>(n) * m, -1.0, 1.0, 9);
  const std::vector<double> B = uniformValues(static_cast<long long>(n) * q, -1.0, 1.0, 10);
  std::vector<double> C(static_cast<std::size_t>(m) * q, 0.0);
  for (auto _ : state) {
    if (entry) {
      tarvex::maxTimesInnerProduct(n, m, q, A.data(), B.data(), C.data());
    } else {
      tarvex::maxTimesProductOn(tarvex::maxTimesPath::baseline, n, m, q, A.data(), B.data(),
                                C.data());
    }
    benchmark::DoNotOptimize(C.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n * m * q);
}
// Square, odd and small; tall-thin (long columns, few of them); short-wide
// (short columns, many of them). 8 x 2000 x 2000 has a 32 MB C, beyond the
// caches: it measures memory, not registers.
void maxTimesShapes(benchmark::internal::Benchmark* b) {
  const long long shapes[][3] = {
      {512, 512, 512}, {1000, 1000, 1000}, {64, 64, 64},   {513, 257, 131},  {3, 3, 3},
      {8, 8, 8},       {7, 9, 5},          {16, 16, 16},   {32, 32, 32},     {33, 17, 9},
      {1000, 3, 3},    {100000, 3, 3},     {100000, 8, 8}, {100000, 32, 32}, {2000, 2000, 8},
      {2000, 8, 2000}, {500, 500, 8},      {500, 8, 500},  {8, 512, 512},    {20, 500, 500},
      {8, 2000, 2000}};
  for (const auto& shape : shapes) {
    for (int path : {1, 0}) b->Args({shape[0], shape[1], shape[2], path});
  }
}
BENCHMARK(BM_TarvexInner2Shape)->Apply(maxTimesShapes)->Unit(benchmark::kMicrosecond);

void BM_TarvexInner(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> x = uniformValues(n, -1.0, 1.0, 1);
  const std::vector<double> y = uniformValues(n, -1.0, 1.0, 2);
  double result = 0.0;
  for (auto _ : state) {
    result = tarvex::maxTimesInner(n, x.data(), y.data());
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TarvexInner)->Arg(512)->Arg(4096);

// Arguments: m values per sample, n samples of normal-like values.
template <bool reference>
void medians(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const std::vector<double> block = uniformValues(static_cast<long long>(m) * n, -5.0, 5.0, 5);
  std::vector<double> scratch(static_cast<std::size_t>(m));
  std::vector<double> out(static_cast<std::size_t>(n));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      const double* sample = block.data() + static_cast<long long>(i) * m;
      out[i] = reference ? tarvex_reference::exchangeSortMedian(sample, m, scratch.data())
                         : tarvex::sampleMedian(sample, m, scratch.data());
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * m * n);
}
void BM_SampleMedians(benchmark::State& state) { medians<false>(state); }
void BM_SampleMediansExchangeSort(benchmark::State& state) { medians<true>(state); }
BENCHMARK(BM_SampleMedians)->Args({10000, 100})->Args({100, 10000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleMediansExchangeSort)->Args({100, 10000})->Unit(benchmark::kMillisecond);

// Arguments: m values per sample, n samples; centres 0, half-width 1.
template <bool reference>
void bandExceedance(benchmark::State& state) {
  int m = static_cast<int>(state.range(0));
  int n = static_cast<int>(state.range(1));
  const std::vector<double> block = uniformValues(static_cast<long long>(m) * n, -2.0, 2.0, 6);
  const std::vector<double> centres(static_cast<std::size_t>(n), 0.0);
  const double d = 1.0;
  std::vector<double> out(static_cast<std::size_t>(n));
  for (auto _ : state) {
    if (reference) {
      for (int i = 0; i < n; ++i) {
        out[i] = tarvex_reference::bandExceedance(block.data() + static_cast<long long>(i) * m, m,
                                                  centres[i], d);
      }
    } else {
      tarvex::bandExceedance(n, m, block.data(), centres.data(), d, out.data());
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * m * n);
}
void BM_GetMDPC(benchmark::State& state) { bandExceedance<false>(state); }
void BM_GetMDPCReference(benchmark::State& state) { bandExceedance<true>(state); }
BENCHMARK(BM_GetMDPC)->Args({1000, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetMDPCReference)->Args({1000, 1000})->Unit(benchmark::kMillisecond);

// Argument: nP = nQ; rho 0.3, scales 0.8 and 1.7.
template <bool reference>
void kernel(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  const std::vector<double> P = uniformValues(2LL * count, -3.0, 3.0, 7);
  const std::vector<double> Q = uniformValues(2LL * count, -3.0, 3.0, 8);
  const double rho = 0.3, s1 = 0.8, s2 = 1.7;
  std::vector<double> out(static_cast<std::size_t>(count) * count);
  for (auto _ : state) {
    if (reference) {
      for (long long i = 0; i < count; ++i) {
        for (long long j = 0; j < count; ++j) {
          out[i * count + j] =
              tarvex_reference::kernel(rho, s1, s2, P[2 * i], P[2 * i + 1], Q[2 * j], Q[2 * j + 1]);
        }
      }
    } else {
      tarvex::gaussianKernel(rho, s1, s2, count, P.data(), count, Q.data(), out.data());
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * count * count);
}
void BM_HP2dC(benchmark::State& state) { kernel<false>(state); }
void BM_HP2dCReference(benchmark::State& state) { kernel<true>(state); }
BENCHMARK(BM_HP2dC)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HP2dCReference)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
