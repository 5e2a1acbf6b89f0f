// Projection of H onto its most-hit columns. A column's hit count is the
// number of lines holding it; a scenario of smallest rank can always take, on
// every line, one of that line's most-hit columns, so each line is cut down to
// those columns before the search. The projection compares only the hit
// counts, so it counts them in one pass instead of building the table.
// Repeated projections are dropped by a pairwise positional comparison, which
// keeps the first of equal lines and the order of the rest.
#include "solver/projection.hpp"

#include <cstdio>
#include <iterator>
#include <vector>

#include "model/predicates.hpp"

namespace {

// Hit counts of the columns of H: how many entries the column-hit table
// would hold for each, which is all the projection reads of it.
std::vector<std::size_t> columnHitCounts(const lineList& H, std::int32_t p) {
  std::vector<std::size_t> counts(static_cast<std::size_t>(p), 0);
  for (const indexVector& line : H) {
    for (std::int32_t c : line) ++counts[static_cast<std::size_t>(c)];
  }
  return counts;
}

std::size_t hitCount(const std::vector<std::size_t>& counts, std::int32_t column) {
  return counts[static_cast<std::size_t>(column)];
}

// The columns of a non-empty line whose hit count is the greatest in it.
indexVector projectLine(const indexVector& line, const std::vector<std::size_t>& counts) {
  indexVector kept{line.front()};
  for (std::size_t k = 1; k < line.size(); ++k) {
    const std::size_t count = hitCount(counts, line[k]);
    const std::size_t best = hitCount(counts, kept.front());
    if (count == best) {
      kept.push_back(line[k]);
    } else if (count > best) {
      kept.assign(1, line[k]);
    }
  }
  return kept;
}

void eraseRepeatedLines(lineList& lines) {
  for (auto a = lines.begin(); a != lines.end(); ++a) {
    for (auto b = std::next(a); b != lines.end();) {
      b = areTwoSetsSame(*a, *b) ? lines.erase(b) : std::next(b);
    }
  }
}

}  // namespace

void getColumnHits(lineArray& table, const lineList& H) {
  std::int32_t r = 0;
  for (const indexVector& line : H) {
    for (std::int32_t c : line) table[static_cast<std::size_t>(c)].push_back(r);
    ++r;
  }
}

lineList projectH1(const lineList& H, std::int32_t p) {
  const std::vector<std::size_t> counts = columnHitCounts(H, p);
  lineList projection;
  for (const indexVector& line : H) {
    if (line.empty()) {
      std::puts("Warning! H has an all-zero line in projectH2().");
      continue;
    }
    projection.push_back(projectLine(line, counts));
  }
  eraseRepeatedLines(projection);
  return projection;
}
