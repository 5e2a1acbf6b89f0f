// Type-II must-hit detection for line lists. The column-hit table and the
// selection of type-II must-hit indices are those of the main solver; what
// differs is the marking: with several indices this step marks all but the
// last, whereas the main pipeline's variant marks none and reorders H
// instead. The table is built once, from H as it is on entry, and is not
// brought up to date while lines are erased, so a later index is marked even
// when an earlier reduction has already erased all of its lines.
#include "list_solvers/type_two_list.hpp"

#include <cstddef>
#include <cstdio>

#include "model/column_range.hpp"
#include "model/console.hpp"
#include "model/reductions.hpp"
#include "solver/projection.hpp"
#include "solver/type_two.hpp"

namespace {

// Puts column c into the scenario and drops the lines it hits.
void markColumn(lineList& H, indexVector& J, std::int32_t& rank, std::int32_t c) {
  J[static_cast<std::size_t>(c)] = 1;
  rank += 1;
  reduceHBySingleHit(H, c);
}

// How many of k type-II indices are marked: a lone one, or all but the last.
std::size_t markedCount(std::size_t k) { return k <= 1 ? k : k - 1; }

}  // namespace

void getMustHitIndexTypeII(lineList& H, indexVector& J, indexVector& /*unused*/,
                           std::int32_t& rank) {
  tarvex::requireColumnsBelow(H, J.size(), "getMustHitIndexTypeII");
  lineArray table(J.size());
  getColumnHits(table, H);
  indexVector mHITypeII;
  getMHITypeII(table, mHITypeII);
  if (mHITypeII.size() > 1) tarvex::consolePuts("mHITypeII.size()>1.");
  const std::size_t marked = markedCount(mHITypeII.size());
  for (std::size_t k = 0; k < marked; ++k) markColumn(H, J, rank, mHITypeII[k]);
}
