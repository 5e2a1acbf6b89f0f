// Projection of H onto its most-hit columns. A column's hit count is the
// number of lines holding it; a scenario of smallest rank can always take, on
// every line, one of that line's most-hit columns, so each line is cut down to
// those columns before the search. The table of lines per column is built in
// one pass, and the projection compares only the sizes of its entries.
// Repeated projections are dropped by a pairwise positional comparison, which
// keeps the first of equal lines and the order of the rest.
#include "solver/projection.hpp"

#include <cstdio>
#include <iterator>

#include "model/predicates.hpp"

namespace {

std::size_t hitCount(const lineArray& table, std::int32_t column) {
  return table[static_cast<std::size_t>(column)].size();
}

// The columns of a non-empty line whose hit count is the greatest in it.
indexVector projectLine(const indexVector& line, const lineArray& table) {
  indexVector kept{line.front()};
  for (std::size_t k = 1; k < line.size(); ++k) {
    const std::size_t count = hitCount(table, line[k]);
    const std::size_t best = hitCount(table, kept.front());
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
  lineArray table(static_cast<std::size_t>(p));
  getColumnHits(table, H);
  lineList projection;
  for (const indexVector& line : H) {
    if (line.empty()) {
      std::puts("Warning! H has an all-zero line in projectH2().");
      continue;
    }
    projection.push_back(projectLine(line, table));
  }
  eraseRepeatedLines(projection);
  return projection;
}
