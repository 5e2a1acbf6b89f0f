// The exact forms over line lists, handed to the one cover engine: the lines
// become a coverProblem, the engine lists the covers in ascending
// lexicographic order of their columns (its own order), and each cover
// becomes an indicator of length p. The limit on the scenarios is asked of
// the engine as all or none, so a matrix with more minimum covers than the
// limit costs the count, not a listing that is thrown away.
#include "solver/exact_projection.hpp"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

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

tarvex::coverProblem problemOf(const lineList& lines, std::int32_t p) {
  tarvex::coverProblem problem;
  problem.columns = p;
  problem.lines.assign(lines.begin(), lines.end());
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

}  // namespace

exactCoverResult findMinimumCoversExact(const lineList& sharedLines, std::int32_t p,
                                        const exactCoverLimits& limits) {
  checkColumns(sharedLines, p);
  tarvex::coverLimits engineLimits;
  engineLimits.maxListed =
      limits.coverLimit != 0 ? static_cast<std::size_t>(limits.coverLimit) : SIZE_MAX;
  engineLimits.maxMemoryBytes = limits.maxMemoryBytes;
  engineLimits.wholeOrNone = true;
  const tarvex::minimumCovers covers =
      tarvex::findMinimumCovers(problemOf(sharedLines, p), engineLimits);
  exactCoverResult result;
  result.nodes = covers.nodes;
  if (!covers.feasible) return result;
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
  result.Js = indicatorsOf(covers.listed, p);
  return result;
}

exactSolveResult solveExactBounded(lineList H, std::int32_t p, const exactCoverLimits& limits) {
  checkColumns(H, p);
  H.remove_if([](const indexVector& line) { return line.empty(); });
  mustHitSplit parts = splitMustHitGroups(projectH1(H, p), p);
  exactCoverResult covers;
  covers.rank = 0;
  if (!parts.shared.empty()) covers = findMinimumCoversExact(parts.shared, p, limits);
  return exactSolveResult{hittingScenarios(std::move(parts.groups), std::move(covers.Js)),
                          covers.rank, covers.nodes, covers.coverCount, covers.interrupted};
}

hittingScenarios solveExact(lineList H, std::int32_t p) {
  return solveExactBounded(std::move(H), p, exactCoverLimits{}).scenarios;
}
