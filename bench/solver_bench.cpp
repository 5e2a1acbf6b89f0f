// Timing of the scenario solver on the instance files of bench/instances/
// (written by bench/generate_instances.R): solveH2 on the lines of each file,
// its search alone on the shared lines (what the peers are given), the
// copying reference solve of the tests, the whole file driver on the same file,
// and the exact mode on the shared lines, on those files and on families
// generated in code (see generatedFamilies). Beside the time each solve reports the search nodes it
// visited (the decomposition's per-thread node count), the size of its result, and its peak heap
// use against the heap held by its input and its output, measured by a counting operator new in
// this program. The solver prints as it goes; its console text is sent to /dev/null while it runs.
//
//   solver_bench [--instances=DIR] [--write-shared=DIR] [benchmark flags]
//
// --write-shared writes, for every instance, the lines that solveH2 hands to
// the search (projection minus must-hit groups) as ASP facts "l(Line,Col)."
// in DIR/<name>.lp, with a "% rank R scenarios S nodes N" first line from
// one solve, and exits; bench/solver_peers.sh feeds them to clingo.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "../tests/native/solver/instance_families.hpp"
#include "../tests/native/solver/reference_solver.hpp"
#include "control/search_control.hpp"
#include "driver/file_driver.hpp"
#include "driver/matrix_reader.hpp"
#include "model/reductions.hpp"
#include "solver/decomposition.hpp"
#include "solver/exact_projection.hpp"
#include "solver/projection.hpp"
#include "solver/solve.hpp"
#include "solver/validation.hpp"

// Heap bookkeeping: bytes live now and the highest value since the last
// reset. The benchmarks run on one thread, so plain counters suffice.
namespace {
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

void* countedAlloc(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  liveBytes += malloc_usable_size(block);
  peakBytes = std::max(peakBytes, liveBytes);
  return block;
}

void countedFree(void* block) noexcept {
  if (block == nullptr) return;
  liveBytes -= malloc_usable_size(block);
  std::free(block);
}
}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void operator delete(void* block) noexcept { countedFree(block); }
void operator delete[](void* block) noexcept { countedFree(block); }
void operator delete(void* block, std::size_t) noexcept { countedFree(block); }
void operator delete[](void* block, std::size_t) noexcept { countedFree(block); }

namespace {

struct instance {
  std::string name;
  std::string path;
  lineList H;
  std::int32_t p = 0;
  /// The search finishes within minutes (false for the largest cubic covers).
  bool solvable = true;
};

// Sends standard output to /dev/null for the lifetime of the object.
class silencedStdout {
 public:
  silencedStdout() {
    std::fflush(stdout);
    saved_ = dup(1);
    const int sink = open("/dev/null", O_WRONLY);
    dup2(sink, 1);
    close(sink);
  }
  ~silencedStdout() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  silencedStdout(const silencedStdout&) = delete;
  silencedStdout& operator=(const silencedStdout&) = delete;

 private:
  int saved_;
};

std::vector<std::string> instanceFiles(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

instance loadInstance(const std::string& dir, const std::string& file) {
  instance inst;
  inst.name = file.substr(0, file.size() - 4);
  inst.path = dir + "/" + file;
  std::FILE* in = std::fopen(inst.path.c_str(), "r");
  if (in == nullptr) return inst;
  std::int32_t nr = 0;
  lineArray M = readMatrix(in, nr, inst.p);
  std::fclose(in);
  inst.H = getH(M);
  return inst;
}

// Generated families, built in code with fixed seeds (instance_families.hpp):
// the lines of vertex covers of cubic graphs, tie-heavy lines, long thin
// matrices (many lines over few columns) and short wide ones (few wide lines
// over many columns).
constexpr unsigned kFamilySeed = 20261222;

// Cubic covers above this many lines are searched only under the deadline
// of BM_Search: their search does not finish in minutes.
constexpr std::size_t kLargestSolvedCubicLines = 96;

instance generated(const std::string& name, lineList H, std::int32_t p) {
  instance inst;
  inst.name = name;
  inst.H = std::move(H);
  inst.p = p;
  return inst;
}

std::vector<instance> generatedFamilies() {
  using tarvex_families::cubicGraphLines;
  using tarvex_families::tiedLines;
  std::vector<instance> out;
  std::mt19937 rng(kFamilySeed);
  for (int n : {16, 24, 32, 40, 48, 56, 64, 88, 132}) {
    lineList H = cubicGraphLines(n, rng);
    const std::string name = "cubic-vc-l" + std::to_string(H.size());
    const bool solvable = H.size() <= kLargestSolvedCubicLines;
    out.push_back(generated(name, std::move(H), n));
    out.back().solvable = solvable;
  }
  for (int p : {30, 40, 50}) {
    out.push_back(generated("ties-n" + std::to_string(2 * p) + "-p" + std::to_string(p) + "-k2",
                            tiedLines(p, 2 * p, 2, rng), p));
  }
  for (int n : {200, 400, 800}) {
    out.push_back(
        generated("thin-n" + std::to_string(n) + "-p12-k3", tiedLines(12, n, 3, rng), 12));
  }
  for (int p : {60, 80, 100}) {  // lines of p/2 columns, every column in about six
    out.push_back(generated(
        "wide-n" + std::to_string(p / 5) + "-p" + std::to_string(p) + "-k" + std::to_string(p / 2),
        tiedLines(p, p / 5, p / 2, rng), p));
  }
  return out;
}

// The projected lines that share a column, as solveH2 splits them.
lineList sharedLines(const instance& inst) {
  return splitMustHitGroups(projectH1(inst.H, inst.p), inst.p).shared;
}

std::int32_t rankOf(const hittingScenarios& result) {
  return result.Js.empty() ? 0 : getRank(result.Js.front());
}

// One untimed solve with the heap counted: peak above the starting level, the
// heap of a copy of the input lines, and the heap the result keeps.
struct memoryUse {
  double peak = 0, input = 0, output = 0;
};

memoryUse measureMemory(const instance& inst) {
  memoryUse use;
  const std::size_t base = liveBytes;
  lineList copy = inst.H;
  use.input = static_cast<double>(liveBytes - base);
  const std::size_t before = liveBytes;
  peakBytes = liveBytes;
  hittingScenarios result = solveH2(copy, inst.p);
  use.peak = static_cast<double>(peakBytes - before);
  use.output = static_cast<double>(liveBytes - before);
  return use;
}

void reportSolve(benchmark::State& state, const instance& inst) {
  silencedStdout quiet;
  tarvex::resetSearchNodeCount();
  const hittingScenarios result = solveH2(inst.H, inst.p);
  const std::uint64_t nodes = tarvex::searchNodeCount();
  const memoryUse use = measureMemory(inst);
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["rank"] = rankOf(result);
  state.counters["scenarios"] = static_cast<double>(result.Js.size());
  state.counters["groups"] = static_cast<double>(result.mustHitGroupIndex.size());
  state.counters["peakKiB"] = use.peak / 1024;
  state.counters["inOutKiB"] = (use.input + use.output) / 1024;
  state.counters["peakRatio"] = use.peak / (use.input + use.output);
}

void BM_SolveH2(benchmark::State& state, const instance* inst) {
  {
    silencedStdout quiet;
    for (auto _ : state) {
      hittingScenarios result = solveH2(inst->H, inst->p);
      benchmark::DoNotOptimize(result.Js);
    }
  }
  reportSolve(state, *inst);
}

// What solveH2 does with the shared lines: the search, the pruning and the
// check, on a copy of them, as the peers get them.
lineList solveShared(const lineList& shared, std::int32_t p) {
  lineList H = shared;
  lineList Js;
  std::int32_t bestRank = p;
  decomposeHRv4Pruning(H, indexVector(static_cast<std::size_t>(p), 0), Js, 0, bestRank, true, true,
                       true);
  removeHighRankJs(Js, bestRank);
  checkJs(H, Js);
  return Js;
}

// Seconds one search may take before the benchmark stops it through the
// search's poll: enough for every instance that finishes in minutes, a
// bound on the cubic covers beyond 96 lines, whose trees are far larger.
constexpr double kSearchDeadlineSeconds = 60;

using benchClock = std::chrono::steady_clock;

bool pastDeadline(void* data) {
  return benchClock::now() > *static_cast<benchClock::time_point*>(data);
}

// Time per node is the loop's time over all the nodes its runs visited;
// finished is 0 when the deadline stopped a run.
void BM_Search(benchmark::State& state, const instance* inst) {
  const lineList shared = sharedLines(*inst);
  lineList Js;
  bool stopped = false;
  tarvex::resetSearchNodeCount();
  const benchClock::time_point start = benchClock::now();
  {
    silencedStdout quiet;
    benchClock::time_point deadline =
        start + std::chrono::duration_cast<benchClock::duration>(
                    std::chrono::duration<double>(kSearchDeadlineSeconds));
    const tarvex::scopedSearchPoll poll(pastDeadline, &deadline);
    for (auto _ : state) {
      Js = shared.empty() ? lineList() : solveShared(shared, inst->p);
      benchmark::DoNotOptimize(Js);
    }
    stopped = tarvex::searchWasStopped();
  }
  const std::chrono::duration<double, std::micro> took = benchClock::now() - start;
  const auto nodes = static_cast<double>(tarvex::searchNodeCount());
  state.counters["lines"] = static_cast<double>(shared.size());
  state.counters["scenarios"] = static_cast<double>(Js.size());
  state.counters["nodes"] = nodes / static_cast<double>(state.iterations());
  state.counters["usPerNode"] = nodes == 0 ? 0 : took.count() / nodes;
  state.counters["finished"] = stopped ? 0 : 1;
}

// The copying reference solve of the differential tests
// (tests/native/solver/reference_solver.hpp), for the speed-up.
void BM_Reference(benchmark::State& state, const instance* inst) {
  silencedStdout quiet;
  for (auto _ : state) {
    hittingScenarios result = tarvex_reference::solveH2(inst->H, inst->p);
    benchmark::DoNotOptimize(result.Js);
  }
}

// The whole driver in a fresh directory holding the instance as "matrix.txt".
void BM_Driver(benchmark::State& state, const instance* inst) {
  char pattern[] = "/tmp/tarvex-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string copy = "cp '" + inst->path + "' '" + dir + "/matrix.txt'";
  char cwd[4096];
  if (std::system(copy.c_str()) != 0 || getcwd(cwd, sizeof cwd) == nullptr ||
      chdir(dir.c_str()) != 0) {
    state.SkipWithError("cannot set up the driver directory");
    return;
  }
  {
    silencedStdout quiet;
    for (auto _ : state) runFileDriver();
  }
  if (chdir(cwd) != 0) state.SkipWithError("cannot return to the working directory");
  const std::string clean = "rm -rf '" + dir + "'";
  if (std::system(clean.c_str()) != 0) state.SkipWithError("cannot remove the driver directory");
}

// Generated instances above this many lines are not given to the copying
// reference solve, which takes minutes to hours on them.
constexpr std::size_t kLargestReferenceLines = 48;

void BM_Exact(benchmark::State& state, const instance* inst) {
  const lineList shared = sharedLines(*inst);
  exactCoverResult result;
  for (auto _ : state) {
    result = findMinimumCoversExact(shared, inst->p);
    benchmark::DoNotOptimize(result.rank);
  }
  state.counters["nodes"] = static_cast<double>(result.nodes);
  state.counters["rank"] = result.rank;
  state.counters["scenarios"] = static_cast<double>(result.coverCount);
  state.counters["interrupted"] = result.interrupted ? 1 : 0;
}

// Writes the shared lines of each instance as ASP facts, with the result of
// solveH2 on the first line for the comparison.
int writeShared(const std::vector<instance>& instances, const std::string& dir) {
  for (const instance& inst : instances) {
    if (!inst.solvable) continue;
    lineList shared;
    hittingScenarios result({}, {});
    std::uint64_t nodes = 0;
    {
      silencedStdout quiet;
      shared = sharedLines(inst);
      tarvex::resetSearchNodeCount();
      result = solveH2(inst.H, inst.p);
      nodes = tarvex::searchNodeCount();
    }
    const std::string path = dir + "/" + inst.name + ".lp";
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return 1;
    std::fprintf(out, "%% rank %d scenarios %zu nodes %llu lines %zu\n", rankOf(result),
                 result.Js.size(), static_cast<unsigned long long>(nodes), shared.size());
    int l = 0;
    for (const indexVector& line : shared) {
      for (std::int32_t c : line) std::fprintf(out, "l(%d,%d).\n", l, c);
      ++l;
    }
    std::fclose(out);
  }
  return 0;
}

// Takes out this program's own flags, leaving Google Benchmark's.
std::string takeFlag(int& argc, char** argv, const char* flag) {
  const std::size_t n = std::strlen(flag);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, n) != 0) continue;
    const std::string value = argv[i] + n;
    std::copy(argv + i + 1, argv + argc, argv + i);
    --argc;
    return value;
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = takeFlag(argc, argv, "--instances=");
  if (dir.empty()) dir = std::string(TARVEX_BENCH_DIR) + "/instances";
  const std::string sharedDir = takeFlag(argc, argv, "--write-shared=");
  std::vector<instance> instances;
  for (const std::string& file : instanceFiles(dir)) instances.push_back(loadInstance(dir, file));
  for (instance& inst : generatedFamilies()) instances.push_back(std::move(inst));
  if (!sharedDir.empty()) return writeShared(instances, sharedDir);
  for (const instance& inst : instances) {
    const bool generatedOnly = inst.path.empty();  // no file for the driver
    if (inst.solvable) {
      benchmark::RegisterBenchmark(("solveH2/" + inst.name).c_str(), BM_SolveH2, &inst)
          ->Unit(benchmark::kMillisecond);
    }
    if (!generatedOnly || inst.H.size() <= kLargestReferenceLines) {
      benchmark::RegisterBenchmark(("reference/" + inst.name).c_str(), BM_Reference, &inst)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("search/" + inst.name).c_str(), BM_Search, &inst)
        ->Unit(benchmark::kMillisecond);
    if (!generatedOnly) {
      benchmark::RegisterBenchmark(("driver/" + inst.name).c_str(), BM_Driver, &inst)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("exact/" + inst.name).c_str(), BM_Exact, &inst)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
