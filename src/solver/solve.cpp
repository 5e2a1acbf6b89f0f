// Top-level solver. A projected line that shares no column with any other
// line is hit independently of the rest, so it is reported as a must-hit
// group and kept out of the search; only the shared lines go to the recursive
// decomposition, whose scenarios are then cut to the best rank and checked.
#include "solver/solve.hpp"

#include "model/reductions.hpp"
#include "solver/decomposition.hpp"
#include "solver/projection.hpp"
#include "solver/validation.hpp"

namespace {

bool sharesAColumn(const indexVector& line, const lineArray& table) {
  for (std::int32_t c : line) {
    if (table[static_cast<std::size_t>(c)].size() >= 2) return true;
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
  decomposeHRv4(shared, J, Js, 0, bestRank, true, true, true);
  removeHighRankJs(Js, bestRank);
  checkJs(shared, Js);
  return Js;
}

}  // namespace

hittingScenarios solveH2(lineList H, std::int32_t p) {
  const lineList projection = projectH1(H, p);
  lineArray table(static_cast<std::size_t>(p));
  getColumnHits(table, projection);
  lineList groups;
  lineList shared;
  for (const indexVector& line : projection) {
    (sharesAColumn(line, table) ? shared : groups).push_back(line);
  }
  const lineList Js = solveSharedLines(shared, p);
  return hittingScenarios(groups, Js);
}
