// Timing of findMinimumCovers on the families of covers_instances.hpp, with
// the rank and the count as counters; listing is capped at 1000 covers so
// the times are those of counting. Run with --write-facts=DIR to write each
// instance as clingo facts (l(Line, Column).) for bench/covers_peers.sh
// instead of timing, --once=NAME to solve one instance once and print
// its rank, count and times, --solve=NAME rank|count|list to time one kind
// of solve alone, or --names to list the instances.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "covers_instances.hpp"

namespace {

void runInstance(benchmark::State& state, const tarvex::coverProblem& H) {
  tarvex::coverLimits limits;
  limits.maxListed = 1000;
  tarvex::minimumCovers result;
  for (auto _ : state) {
    result = tarvex::findMinimumCovers(H, limits);
    benchmark::DoNotOptimize(result.rank);
  }
  state.counters["rank"] = result.rank;
  state.counters["count"] = result.count;
  state.counters["parts"] = static_cast<double>(result.parts.size());
}

// One max-linear observation (d = 50, p = 500, 10% nonzero coefficients)
// solved as the conditional sampler solves it, listing state.range(0)
// covers at most.
void observation(benchmark::State& state) {
  const tarvex::coverProblem H =
      coversBench::maxLinearObservation(50, 500, 0.1, static_cast<unsigned>(state.range(1)));
  tarvex::coverLimits limits;
  limits.maxListed = static_cast<std::size_t>(state.range(0));
  tarvex::minimumCovers result;
  for (auto _ : state) {
    result = tarvex::findMinimumCovers(H, limits);
    benchmark::DoNotOptimize(result.rank);
  }
  state.counters["rank"] = result.rank;
  state.counters["count"] = result.count;
  state.counters["parts"] = static_cast<double>(result.parts.size());
}

void drawInstance(benchmark::State& state, const tarvex::coverProblem& H) {
  const std::vector<double> weights(static_cast<std::size_t>(H.columns), 1.5);
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (auto _ : state) {
    auto draws = tarvex::drawMinimumCovers(H, weights, 100, [&] { return unit(rng); });
    benchmark::DoNotOptimize(draws.size());
  }
}

void writeFacts(const std::string& dir) {
  for (const auto& instance : coversBench::instances()) {
    std::ofstream out(dir + "/" + instance.name + ".lp");
    for (std::size_t l = 0; l < instance.H.lines.size(); ++l) {
      for (std::int32_t c : instance.H.lines[l]) out << "l(" << l << "," << c << ").\n";
    }
  }
}

// Solves one instance once for the rank alone, once counting without
// listing and once listing 1000 covers, and prints its name, rank, count
// and the three times in milliseconds (count, list, rank), for
// bench/covers_peers.sh.
int timeOnce(const std::string& name) {
  for (const auto& instance : coversBench::instances()) {
    if (instance.name != name) continue;
    tarvex::coverLimits limits;
    limits.maxListed = 0;
    limits.countCovers = false;
    auto start = std::chrono::steady_clock::now();
    const tarvex::minimumCovers ranked = tarvex::findMinimumCovers(instance.H, limits);
    const std::chrono::duration<double, std::milli> rankMs =
        std::chrono::steady_clock::now() - start;
    limits.countCovers = true;
    start = std::chrono::steady_clock::now();
    const tarvex::minimumCovers counted = tarvex::findMinimumCovers(instance.H, limits);
    const std::chrono::duration<double, std::milli> countMs =
        std::chrono::steady_clock::now() - start;
    limits.maxListed = 1000;
    start = std::chrono::steady_clock::now();
    const tarvex::minimumCovers listed = tarvex::findMinimumCovers(instance.H, limits);
    const std::chrono::duration<double, std::milli> listMs =
        std::chrono::steady_clock::now() - start;
    std::printf("%s %d %.17g %.3f %.3f %.3f\n", name.c_str(), counted.rank, counted.count,
                countMs.count(), listMs.count(), rankMs.count());
    return listed.count == counted.count && ranked.rank == counted.rank ? 0 : 2;
  }
  return 1;
}

const coversBench::namedInstance* findInstance(const std::vector<coversBench::namedInstance>& all,
                                               const std::string& name) {
  for (const auto& instance : all) {
    if (instance.name == name) return &instance;
  }
  return nullptr;
}

// One solve of one instance, for bench/covers_peers.sh, which runs each in
// its own process under a time limit: "rank" proves the rank alone,
// "count" counts without listing, "list" counts and lists the first 1000.
// Prints the name, the rank, the count (nan for "rank") and the time in
// milliseconds, and the engines' nodes on standard error; a solve that throws (a memory limit)
// prints its message on standard error and nothing on standard output.
int solveOnce(const std::string& name, const std::string& phase) {
  const auto all = coversBench::instances();
  const coversBench::namedInstance* instance = findInstance(all, name);
  if (instance == nullptr) return 1;
  tarvex::coverLimits limits;
  limits.maxListed = phase == "list" ? 1000 : 0;
  limits.countCovers = phase != "rank";
  try {
    const auto start = std::chrono::steady_clock::now();
    const tarvex::minimumCovers result = tarvex::findMinimumCovers(instance->H, limits);
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
    std::printf("%s %d %.17g %.3f\n", name.c_str(), result.rank, result.count, ms.count());
    std::fprintf(stderr, "%s nodes %llu\n", name.c_str(),
                 static_cast<unsigned long long>(result.nodes));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    return 3;
  }
  return 0;
}

// Proves the rank of one instance alone and prints its name, rank and the
// time in milliseconds (the form earlier trees print).
int rankOnce(const std::string& name) {
  for (const auto& instance : coversBench::instances()) {
    if (instance.name != name) continue;
    tarvex::coverLimits limits;
    limits.maxListed = 0;
    limits.countCovers = false;
    const auto start = std::chrono::steady_clock::now();
    const tarvex::minimumCovers ranked = tarvex::findMinimumCovers(instance.H, limits);
    const std::chrono::duration<double, std::milli> rankMs =
        std::chrono::steady_clock::now() - start;
    std::printf("%s %d %.3f\n", name.c_str(), ranked.rank, rankMs.count());
    return 0;
  }
  return 1;
}

// Prints the names of the instances, one a line.
int listNames() {
  for (const auto& instance : coversBench::instances()) std::printf("%s\n", instance.name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--write-facts=", 14) == 0) {
      writeFacts(argv[i] + 14);
      return 0;
    }
    if (std::strncmp(argv[i], "--once=", 7) == 0) return timeOnce(argv[i] + 7);
    if (std::strncmp(argv[i], "--rank-once=", 12) == 0) return rankOnce(argv[i] + 12);
    if (std::strncmp(argv[i], "--solve=", 8) == 0 && i + 1 < argc) {
      return solveOnce(argv[i] + 8, argv[i + 1]);
    }
    if (std::strcmp(argv[i], "--names") == 0) return listNames();
  }
  for (const auto& instance : coversBench::instances()) {
    benchmark::RegisterBenchmark(("covers/" + instance.name).c_str(), runInstance, instance.H)
        ->Unit(benchmark::kMillisecond);
  }
  for (const char* name : {"cycles_7x300", "road_30x30", "ties_twins3_random_40"}) {
    for (const auto& instance : coversBench::instances()) {
      if (instance.name == name) {
        benchmark::RegisterBenchmark(("draw100/" + instance.name).c_str(), drawInstance, instance.H)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RegisterBenchmark("observation/maxlinear_50x500", observation)
      ->ArgsProduct({{0, 16, 100000}, {1, 2, 3}})
      ->ArgNames({"listed", "seed"})
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
