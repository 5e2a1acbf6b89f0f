// Top-level solver. A projected line that shares no column with any other
// line is hit independently of the rest, so it is reported as a must-hit
// group and kept out of the search; only the shared lines go to the recursive
// decomposition, whose scenarios are then cut to the best rank and checked.
// The search drops scenarios above the best rank as it goes (the pruning
// that follows would drop them anyway), so they never pile up.
#include "solver/solve.hpp"

#include <algorithm>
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

bool sharesAColumn(const indexVector& line, const lineArray& table) {
  return std::any_of(line.begin(), line.end(), [&table](std::int32_t c) {
    return table[static_cast<std::size_t>(c)].size() >= 2;
  });
}

}  // namespace

mustHitSplit splitMustHitGroups(lineList projection, std::int32_t p) {
  lineArray table(static_cast<std::size_t>(p));
  getColumnHits(table, projection);
  mustHitSplit split;
  for (indexVector& line : projection) {
    (sharesAColumn(line, table) ? split.shared : split.groups).push_back(std::move(line));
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
