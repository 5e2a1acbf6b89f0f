// The exact forms over line lists, handed to the one cover engine: the lines
// become a coverProblem, the engine lists the covers in ascending
// lexicographic order of their columns (its own order), and each cover
// becomes an indicator of length p. The limit on the scenarios is asked of
// the engine as all or none, so a matrix with more minimum covers than the
// limit costs the count, not a listing that is thrown away. The solve from R
// takes the covers as column sets (solveExactCovers), so a scenario costs its
// rank, not p entries; the indicators are made only for the record. A
// listing that is still running after a short while gives way to a count
// without a listing, which the engine may do by elimination, so that a
// matrix with more covers than the limit is refused without the search a
// listing needs.
#include "solver/exact_projection.hpp"

#include <algorithm>
#include <chrono>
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

// How long, and over how many nodes beyond two a line, the count asked
// before a listing may run before the listing goes ahead without it: a
// count by elimination visits a node or two a part.
constexpr int kCountTrialMilliseconds = 200;
constexpr std::uint64_t kCountTrialNodes = 64;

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

// One call of the engine: the covers listed whole, or none past the limit.
listedCovers listOnce(const tarvex::coverProblem& problem, const exactCoverLimits& limits) {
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

// A trial of the engine that ends at a time or past a number of nodes,
// whichever comes first; it replaces the caller's poll while it runs, so
// the caller's stop waits for the trial's end (a few hundred milliseconds
// at most) and the call after the trial sees it.
struct trialBox {
  std::chrono::steady_clock::time_point deadline;
  std::uint64_t nodeLimit = UINT64_MAX;
};

bool trialIsOver(void* data) {
  const trialBox& box = *static_cast<const trialBox*>(data);
  return tarvex::searchNodeCount() > box.nodeLimit ||
         std::chrono::steady_clock::now() >= box.deadline;
}

// The listing in a trial box; false when the box ended it first.
bool listInBox(const tarvex::coverProblem& problem, const exactCoverLimits& limits,
               listedCovers& result) {
  trialBox box;
  box.deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.listingTrialMilliseconds);
  const tarvex::scopedSearchPoll poll(trialIsOver, &box, trialIsOver);
  listedCovers listed = listOnce(problem, limits);
  if (tarvex::searchWasStopped()) return false;
  result = std::move(listed);
  return true;
}

// Whether the engine's count without a listing shows more covers than the
// limit, asked in a trial box that ends it once it searches: a count
// without a listing may run by elimination over narrow parts, which takes
// a few nodes where the search behind a listing takes many; a part it
// searches, it counts at the listing's own cost, which the box cuts short.
bool countShowsTooMany(const tarvex::coverProblem& problem, const exactCoverLimits& limits,
                       listedCovers& result) {
  tarvex::coverLimits countOnly;
  countOnly.maxListed = 0;
  countOnly.maxMemoryBytes = limits.maxMemoryBytes;
  trialBox box;
  box.deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kCountTrialMilliseconds);
  box.nodeLimit = tarvex::searchNodeCount() + kCountTrialNodes + 2 * problem.lines.size();
  tarvex::minimumCovers counted;
  {
    const tarvex::scopedSearchPoll poll(trialIsOver, &box, trialIsOver);
    try {
      counted = tarvex::findMinimumCovers(problem, countOnly);
    } catch (const std::length_error&) {
      // The listing meets the limit again, and refuses with its own text.
      return false;
    }
    if (tarvex::searchWasStopped()) return false;
  }
  if (!counted.feasible || counted.count <= static_cast<double>(limits.coverLimit)) return false;
  result = listedCovers{};
  result.feasible = true;
  result.rank = counted.rank;
  result.coverCount = limits.coverLimit + 1;
  result.nodes = counted.nodes;
  result.interrupted = true;
  return true;
}

// The covers under the limit. A listing that the search behind it makes
// long while a count by elimination is quick would be refused after the
// whole search when the covers pass the limit: after a short trial of the
// listing, the count is asked first, and the listing runs only when it
// can be whole. The result is the same whichever step gives it.
listedCovers listCovers(const tarvex::coverProblem& problem, const exactCoverLimits& limits) {
  if (limits.coverLimit == 0) return listOnce(problem, limits);
  listedCovers result;
  const bool done = (limits.listingTrialMilliseconds > 0 && listInBox(problem, limits, result)) ||
                    countShowsTooMany(problem, limits, result);
  // The trials kept the caller's stop from being seen: it is asked now.
  if (tarvex::searchShouldStopNow()) {
    result = listedCovers{};
    result.feasible = true;
    result.interrupted = true;
    return result;
  }
  return done ? result : listOnce(problem, limits);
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
