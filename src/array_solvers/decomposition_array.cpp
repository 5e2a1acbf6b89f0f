// Branch-and-bound decomposition over a line array. Each level first fixes
// the forced columns (type I: single-column lines; type II: see
// type_two_array) and tests the bound after each reduction, so a branch is
// cut as soon as forced columns carry it past the best rank. The remaining
// lines are split on the columns of the first one; every branch works on its
// own copies of H and J, and the shared best rank is the only state between
// levels.
#include "array_solvers/decomposition_array.hpp"

#include <cstddef>
#include <utility>

#include "array_solvers/type_two_array.hpp"
#include "model/column_range.hpp"
#include "model/reductions.hpp"

namespace {

lineArray decomposeLevel(lineArray H, indexVector J, std::int32_t rank, std::int32_t& bestRank);

// One branch: column c joins the scenario and every line it hits goes.
lineArray branchOn(const lineArray& H, const indexVector& J, std::int32_t c, std::int32_t rank,
                   std::int32_t& bestRank) {
  lineArray Hc = H;
  indexVector Jc = J;
  Jc[static_cast<std::size_t>(c)] = 1;
  reduceHBySingleHit(Hc, c);
  return decomposeLevel(std::move(Hc), std::move(Jc), rank + 1, bestRank);
}

// Every column of H passes the range check before the first level, so the
// reductions and the branches index J within its length.
lineArray decomposeLevel(lineArray H, indexVector J, std::int32_t rank, std::int32_t& bestRank) {
  std::int32_t r = rank;
  getMustHitIndex(J, H, r);
  if (bestRank < r) return {};
  indexVector unused;
  getMustHitIndexTypeII(H, J, unused, r);
  if (bestRank < r) return {};
  if (H.empty()) {
    bestRank = r;
    return lineArray{J};
  }
  lineArray result;
  const indexVector first = H.front();
  for (std::int32_t c : first) combine(result, branchOn(H, J, c, r, bestRank));
  return result;
}

}  // namespace

lineArray decomposeHR(lineArray H, indexVector J, std::int32_t rank, std::int32_t& bestRank) {
  tarvex::requireColumnsBelow(H, J.size(), "decomposeHR");
  return decomposeLevel(std::move(H), std::move(J), rank, bestRank);
}
