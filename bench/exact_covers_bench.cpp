// Timing of the exact minimum-cover search: connected random lines of
// growing size, clusters of lines spread over a few thousand columns, and
// disjoint 5-cycles, whose covers are many ties. Each instance is fixed by its
// seed, so runs compare. The counters report the rank, the covers and the
// nodes.
#include <benchmark/benchmark.h>

#include <random>

#include "solver/exact_covers.hpp"

namespace {

// count lines over p columns, each holding between 2 and 1 + maxSize columns.
lineList randomLines(int p, int count, int maxSize, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> column(0, p - 1);
  std::uniform_int_distribution<int> size(2, 1 + maxSize);
  lineList lines;
  for (int l = 0; l < count; ++l) {
    indexVector line;
    for (int k = size(rng); k > 0; --k) line.push_back(column(rng));
    lines.push_back(line);
  }
  return lines;
}

void reportCounters(benchmark::State& state, const exactCoverResult& result) {
  state.counters["rank"] = result.rank;
  state.counters["covers"] = static_cast<double>(result.Js.size());
  state.counters["counted"] = static_cast<double>(result.coverCount);
  state.counters["nodes"] = static_cast<double>(result.nodes);
}

// Arguments: p, line count, largest line size minus one.
void BM_RandomLines(benchmark::State& state) {
  const int p = static_cast<int>(state.range(0));
  const lineList lines =
      randomLines(p, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), 7);
  exactCoverResult result;
  for (auto _ : state) {
    result = findMinimumCoversExact(lines, p);
    benchmark::DoNotOptimize(result.rank);
  }
  reportCounters(state, result);
}
BENCHMARK(BM_RandomLines)
    ->Args({12, 20, 4})
    ->Args({64, 40, 6})
    ->Args({100, 60, 6})
    ->Args({200, 80, 8})
    ->Unit(benchmark::kMillisecond);

// Arguments: p, cluster count. Each cluster holds 5 to 10 lines of 2 to 6
// columns drawn from its own 50 columns; clusters share no column. The covers
// run into astronomic numbers, so they are counted, not listed.
void BM_ClusteredLines(benchmark::State& state) {
  const int p = static_cast<int>(state.range(0));
  const int clusters = static_cast<int>(state.range(1));
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> lineCount(5, 10), size(2, 6), offset(0, 49);
  lineList lines;
  for (int k = 0; k < clusters; ++k) {
    for (int l = lineCount(rng); l > 0; --l) {
      indexVector line;
      for (int c = size(rng); c > 0; --c) line.push_back((50 * k + offset(rng)) % p);
      lines.push_back(line);
    }
  }
  exactCoverLimits limits;
  limits.coverLimit = 1;
  exactCoverResult result;
  for (auto _ : state) {
    result = findMinimumCoversExact(lines, p, limits);
    benchmark::DoNotOptimize(result.rank);
  }
  reportCounters(state, result);
}
BENCHMARK(BM_ClusteredLines)->Args({3000, 20})->Args({3000, 60})->Unit(benchmark::kMillisecond);

// Argument: number of disjoint 5-cycles; 5^n minimum covers of rank 3n.
void BM_DisjointFiveCycles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  lineList lines;
  for (int t = 0; t < n; ++t) {
    for (int i = 0; i < 5; ++i) lines.push_back({5 * t + i, 5 * t + (i + 1) % 5});
  }
  exactCoverResult result;
  for (auto _ : state) {
    result = findMinimumCoversExact(lines, 5 * n);
    benchmark::DoNotOptimize(result.rank);
  }
  reportCounters(state, result);
}
BENCHMARK(BM_DisjointFiveCycles)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
