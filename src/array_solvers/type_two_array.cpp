// Type-II must-hit detection over a line array. A column-hit table lists, for
// every column, the lines holding it; it is built once, before any marking,
// and the candidates are compared pairwise by strict intersection of their
// hit sets. When there are several candidates the highest one is left
// unmarked, so k candidates raise the count by k-1; the lines it alone would
// erase stay for the caller's branching.
#include "array_solvers/type_two_array.hpp"

#include <cstddef>

#include "model/column_range.hpp"
#include "model/predicates.hpp"
#include "model/reductions.hpp"

namespace {

// Entry c: the ascending positions of the lines of H holding column c, for
// c in 0 .. p-1. Columns outside that range are left out.
lineArray columnHitTable(const lineArray& H, std::size_t p) {
  lineArray table(p);
  for (std::size_t i = 0; i < H.size(); ++i) {
    for (std::int32_t c : H[i]) {
      if (c < 0 || static_cast<std::size_t>(c) >= p) continue;
      table[static_cast<std::size_t>(c)].push_back(static_cast<std::int32_t>(i));
    }
  }
  return table;
}

bool sharedByTwo(const indexVector& hits) { return hits.size() >= 2; }

// Whether column k's hit set strictly intersects none of the shared ones.
bool isTypeII(const lineArray& table, std::size_t k) {
  for (const indexVector& other : table) {
    if (sharedByTwo(other) && areTwoSetsStrictlyIntersecting(table[k], other)) return false;
  }
  return true;
}

indexVector typeIIColumns(const lineArray& table) {
  indexVector columns;
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (sharedByTwo(table[k]) && isTypeII(table, k)) {
      columns.push_back(static_cast<std::int32_t>(k));
    }
  }
  return columns;
}

}  // namespace

void getMustHitIndexTypeII(lineArray& H, indexVector& J, indexVector& /*unused*/,
                           std::int32_t& count) {
  tarvex::requireColumnsBelow(H, J.size(), "getMustHitIndexTypeII");
  const indexVector columns = typeIIColumns(columnHitTable(H, J.size()));
  if (columns.empty()) return;
  const std::size_t marked = columns.size() == 1 ? 1 : columns.size() - 1;
  for (std::size_t k = 0; k < marked; ++k) {
    const std::int32_t c = columns[k];
    J[static_cast<std::size_t>(c)] = 1;
    ++count;
    reduceHBySingleHit(H, c);
  }
}
