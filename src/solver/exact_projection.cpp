// The exact forms over line lists, handed to the one cover engine: the lines
// become a coverProblem, the engine lists the covers in ascending
// lexicographic order of their columns (its own order), and each cover
// becomes an indicator of length p. The limit on the scenarios is asked of
// the engine as all or none, so a matrix with more minimum covers than the
// limit costs the count, not a listing that is thrown away. The solve from R
// takes the covers as column sets (solveExactCovers), so a scenario costs its
// rank, not p entries; the indicators are made only for the record.
#include "solver/exact_projection.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "control/search_control.hpp"
#include "covers/minimum_covers.hpp"
#include "model/column_range.hpp"
#include "solver/projection.hpp"
#include "solver/solve.hpp"

namespace {

// Throws unless p >= 0 and every column of every line lies in 0..p-1 (the
// column-range rule of model/column_range.hpp).
void checkColumns(const lineList& lines, std::int32_t p) {
  if (p < 0) throw std::invalid_argument("the column count p must not be negative");
  tarvex::requireColumnsBelow(lines, static_cast<std::size_t>(p), "findMinimumCoversExact");
}

// The same rule for lines held packed.
void checkColumns(const packedLines& lines, std::int32_t p) {
  if (p < 0) throw std::invalid_argument("the column count p must not be negative");
  for (std::int32_t c : lines.columns) {
    if (c < 0 || c >= p) {
      throw std::out_of_range("findMinimumCoversExact: a column of H lies outside the scenario");
    }
  }
}

// The engine's problem of the lines, which it takes over.
tarvex::coverProblem problemOf(lineList lines, std::int32_t p) {
  tarvex::coverProblem problem;
  problem.columns = p;
  problem.lines.assign(std::make_move_iterator(lines.begin()),
                       std::make_move_iterator(lines.end()));
  return problem;
}

lineList indicatorsOf(const std::vector<std::vector<std::int32_t>>& covers, std::int32_t p) {
  lineList Js;
  for (const auto& cover : covers) {
    indexVector J(static_cast<std::size_t>(p), 0);
    for (std::int32_t c : cover) J[static_cast<std::size_t>(c)] = 1;
    Js.push_back(std::move(J));
  }
  return Js;
}

/// The minimum covers of checked lines as the engine lists them.
struct listedCovers {
  bool feasible = false;
  std::int32_t rank = -1;
  std::vector<std::vector<std::int32_t>> covers;
  std::uint64_t coverCount = 0;
  std::uint64_t nodes = 0;
  bool interrupted = false;
};

listedCovers listCovers(const tarvex::coverProblem& problem, const exactCoverLimits& limits) {
  tarvex::coverLimits engineLimits;
  engineLimits.maxListed =
      limits.coverLimit != 0 ? static_cast<std::size_t>(limits.coverLimit) : SIZE_MAX;
  engineLimits.maxMemoryBytes = limits.maxMemoryBytes;
  engineLimits.wholeOrNone = true;
  tarvex::minimumCovers covers = tarvex::findMinimumCovers(problem, engineLimits);
  listedCovers result;
  result.nodes = covers.nodes;
  if (!covers.feasible) return result;
  result.feasible = true;
  result.rank = covers.rank;
  if (covers.stopped) {
    result.interrupted = true;
    return result;
  }
  const double cap = limits.coverLimit != 0 ? static_cast<double>(limits.coverLimit) : 0;
  if (limits.coverLimit != 0 && covers.count > cap) {
    result.coverCount = limits.coverLimit + 1;
    result.interrupted = true;
    return result;
  }
  result.coverCount = static_cast<std::uint64_t>(covers.count);
  result.covers = std::move(covers.listed);
  return result;
}

// The exact solve once H is projected (this call's own): the groups set
// aside and every minimum cover of the shared lines.
exactProjectedCovers solveProjected(lineList projection, std::int32_t p,
                                    const exactCoverLimits& limits) {
  exactProjectedCovers result;
  // A stop during the projection leaves it cut short: neither its groups
  // nor the covers of its shared lines would be those of H.
  if (tarvex::searchWasStopped()) {
    result.interrupted = true;
    return result;
  }
  mustHitSplit parts = splitMustHitGroups(std::move(projection), p);
  result.groups = std::move(parts.groups);
  if (parts.shared.empty()) return result;
  listedCovers listed = listCovers(problemOf(std::move(parts.shared), p), limits);
  result.rank = listed.rank;
  result.covers = std::move(listed.covers);
  result.nodes = listed.nodes;
  result.coverCount = listed.coverCount;
  result.interrupted = listed.interrupted;
  return result;
}

}  // namespace

exactCoverResult findMinimumCoversExact(const lineList& sharedLines, std::int32_t p,
                                        const exactCoverLimits& limits) {
  checkColumns(sharedLines, p);
  const listedCovers listed = listCovers(problemOf(sharedLines, p), limits);
  exactCoverResult result;
  result.nodes = listed.nodes;
  if (!listed.feasible) return result;
  result.rank = listed.rank;
  result.coverCount = listed.coverCount;
  result.interrupted = listed.interrupted;
  result.Js = indicatorsOf(listed.covers, p);
  return result;
}

exactProjectedCovers solveExactCovers(lineList H, std::int32_t p, const exactCoverLimits& limits) {
  checkColumns(H, p);
  H.remove_if([](const indexVector& line) { return line.empty(); });
  lineList projection = projectH1(H, p);
  H.clear();
  return solveProjected(std::move(projection), p, limits);
}

exactProjectedCovers solveExactPackedCovers(packedLines H, std::int32_t p,
                                            const exactCoverLimits& limits) {
  checkColumns(H, p);
  // An empty line starts where the next one does: dropping repeated starts
  // drops exactly the empty lines, which changes no hit count.
  H.starts.erase(std::unique(H.starts.begin(), H.starts.end()), H.starts.end());
  lineList projection = projectPackedLines(H, p);
  H = packedLines{};
  return solveProjected(std::move(projection), p, limits);
}

exactSolveResult solveExactBounded(lineList H, std::int32_t p, const exactCoverLimits& limits) {
  exactProjectedCovers solved = solveExactCovers(std::move(H), p, limits);
  return exactSolveResult{
      hittingScenarios(std::move(solved.groups), indicatorsOf(solved.covers, p)), solved.rank,
      solved.nodes, solved.coverCount, solved.interrupted};
}

hittingScenarios solveExact(lineList H, std::int32_t p) {
  return solveExactBounded(std::move(H), p, exactCoverLimits{}).scenarios;
}
