// Top-level solver. A projected line that shares no column with any other
// line is hit independently of the rest, so it is reported as a must-hit
// group and kept out of the search; only the shared lines go to the recursive
// decomposition, whose scenarios are then cut to the best rank and checked.
// The search drops scenarios above the best rank as it goes (the pruning
// that follows would drop them anyway), so they never pile up.
#include "solver/solve.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/reductions.hpp"
#include "solver/decomposition.hpp"
#include "solver/projection.hpp"
#include "solver/validation.hpp"

namespace {

// Scenarios of smallest rank of the shared lines; the lines are left as the
// decomposition reduced and reordered them.
lineList solveSharedLines(lineList& shared, std::int32_t p) {
  lineList Js;
  if (shared.empty()) return Js;
  const indexVector J(static_cast<std::size_t>(p), 0);
  std::int32_t bestRank = p;
  decomposeHRv4Pruning(shared, J, Js, 0, bestRank, true, true, true);
  removeHighRankJs(Js, bestRank);
  checkJs(shared, Js);
  return Js;
}

// For each column, how many projected lines hold it, counted up to 2: the
// split asks only whether a column is shared. A byte per column instead of
// the column-hit table's list of lines per column keeps a wide matrix (2^24
// columns in one line) at a few megabytes here.
std::vector<std::uint8_t> sharedCounts(const lineList& projection, std::int32_t p) {
  std::vector<std::uint8_t> counts(static_cast<std::size_t>(p), 0);
  for (const indexVector& line : projection) {
    for (std::int32_t c : line) {
      std::uint8_t& count = counts[static_cast<std::size_t>(c)];
      if (count < 2) ++count;
    }
  }
  return counts;
}

bool sharesAColumn(const indexVector& line, const std::vector<std::uint8_t>& counts) {
  return std::any_of(line.begin(), line.end(), [&counts](std::int32_t c) {
    return counts[static_cast<std::size_t>(c)] >= 2;
  });
}

}  // namespace

mustHitSplit splitMustHitGroups(lineList projection, std::int32_t p) {
  const std::vector<std::uint8_t> counts = sharedCounts(projection, p);
  mustHitSplit split;
  for (indexVector& line : projection) {
    (sharesAColumn(line, counts) ? split.shared : split.groups).push_back(std::move(line));
  }
  return split;
}

// The input and the projection are this call's own, so each is released as
// soon as the next step has what it needs, and the split moves the projected
// lines instead of copying them.
hittingScenarios solveProjectedH2(lineList projection, std::int32_t p) {
  mustHitSplit split = splitMustHitGroups(std::move(projection), p);
  lineList Js = solveSharedLines(split.shared, p);
  split.shared.clear();
  return hittingScenarios(std::move(split.groups), std::move(Js));
}

hittingScenarios solveH2(lineList H, std::int32_t p) {
  lineList projection = projectH1(H, p);
  H.clear();
  return solveProjectedH2(std::move(projection), p);
}
