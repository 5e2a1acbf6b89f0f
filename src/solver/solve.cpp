// Top-level solver. A projected line that shares no column with any other
// line is hit independently of the rest, so it is reported as a must-hit
// group and kept out of the search; only the shared lines go to the recursive
// decomposition, whose scenarios are then cut to the best rank and checked.
// The search drops scenarios above the best rank as it goes (the pruning
// that follows would drop them anyway), so they never pile up.
#include "solver/solve.hpp"

#include <utility>
#include <vector>

#include "model/reductions.hpp"
#include "solver/decomposition.hpp"
#include "solver/projection.hpp"
#include "solver/validation.hpp"

namespace {

// Hit counts of the projection: the sizes of its column-hit table, which is
// all the split reads of it.
std::vector<std::int32_t> hitCounts(const lineList& lines, std::int32_t p) {
  std::vector<std::int32_t> counts(static_cast<std::size_t>(p), 0);
  for (const indexVector& line : lines) {
    for (std::int32_t c : line) ++counts[static_cast<std::size_t>(c)];
  }
  return counts;
}

bool sharesAColumn(const indexVector& line, const std::vector<std::int32_t>& counts) {
  for (std::int32_t c : line) {
    if (counts[static_cast<std::size_t>(c)] >= 2) return true;
  }
  return false;
}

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

}  // namespace

// The input and the projection are this call's own, so each is released as
// soon as the next step has what it needs, and the split moves the projected
// lines instead of copying them.
hittingScenarios solveH2(lineList H, std::int32_t p) {
  lineList projection = projectH1(H, p);
  H.clear();
  const std::vector<std::int32_t> counts = hitCounts(projection, p);
  lineList groups;
  lineList shared;
  for (indexVector& line : projection) {
    (sharesAColumn(line, counts) ? shared : groups).push_back(std::move(line));
  }
  projection.clear();
  lineList Js = solveSharedLines(shared, p);
  shared.clear();
  return hittingScenarios(std::move(groups), std::move(Js));
}
