// Timing of the numeric routines at the sizes their fast paths were made
// for, each beside a peer: the straightforward routine they replace (from the
// native tests' reference_numeric.hpp) and, for the max-times product, a
// tight multiply-and-compare loop over two vectors held in the first-level
// cache, the speed a single cell's loop can reach. Items per second count
// element triples (i, j, k) for the products, values for the summaries and
// point pairs for the kernel. Inputs are fixed by their seeds.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "../tests/native/numeric/reference_numeric.hpp"
#include "numeric/max_times.hpp"
#include "numeric/samples.hpp"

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
      tarvexInner2(&n, &n, &n, A.data(), B.data(), C.data());
    }
    benchmark::DoNotOptimize(C.data());
  }
  state.SetItemsProcessed(state.iterations() * size * n);
}
void BM_TarvexInner2(benchmark::State& state) { maxTimesProduct<false>(state); }
void BM_TarvexInner2Reference(benchmark::State& state) { maxTimesProduct<true>(state); }
BENCHMARK(BM_TarvexInner2)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TarvexInner2Reference)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_TarvexInner(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> x = uniformValues(n, -1.0, 1.0, 1);
  const std::vector<double> y = uniformValues(n, -1.0, 1.0, 2);
  double result = 0.0;
  for (auto _ : state) {
    tarvexInner(&n, x.data(), y.data(), &result);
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
      getMDPC(&n, &m, block.data(), centres.data(), &d, out.data());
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
      HP2dC(&rho, &s1, &s2, &count, P.data(), &count, Q.data(), out.data());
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
