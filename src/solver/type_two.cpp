// Type-II must-hit detection. A column whose set of lines never partly
// overlaps the set of another column hit at least twice can be taken into
// every scenario of smallest rank; when there is exactly one such column the
// decomposition fixes it instead of branching. When there is none, or more
// than one, H is reordered instead: lines that share no column move to the
// back, where the decomposition can hand them to the disjoint-block solver,
// and the other lines may be sorted so that the most-hit columns are tried
// first. Everything is decided from the column-hit table of H.
#include "solver/type_two.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "model/console.hpp"
#include "model/reductions.hpp"
#include "solver/projection.hpp"

namespace {

std::size_t hitCount(const lineArray& table, std::int32_t column) {
  return table[static_cast<std::size_t>(column)].size();
}

// The entries of the table as sets: each sorted, without repeats.
lineArray entrySets(const lineArray& table) {
  lineArray sets = table;
  for (indexVector& entry : sets) {
    std::sort(entry.begin(), entry.end());
    entry.erase(std::unique(entry.begin(), entry.end()), entry.end());
  }
  return sets;
}

std::int64_t sharedCount(const indexVector& a, const indexVector& b) {
  std::int64_t shared = 0;
  for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end();) {
    if (*i < *j) {
      ++i;
    } else if (*j < *i) {
      ++j;
    } else {
      ++shared, ++i, ++j;
    }
  }
  return shared;
}

// No column hit at least twice has a set that strictly intersects c's.
bool isTypeTwo(const lineArray& table, const lineArray& sets, std::size_t c) {
  for (std::size_t d = 0; d < table.size(); ++d) {
    if (table[d].size() < 2) continue;
    const auto linesOfC = static_cast<std::int64_t>(sets[c].size());
    const auto linesOfD = static_cast<std::int64_t>(sets[d].size());
    if (linesStrictlyIntersect(sharedCount(sets[c], sets[d]), linesOfC, linesOfD)) return false;
  }
  return true;
}

}  // namespace

void getMHITypeII(const lineArray& table, indexVector& mHITypeII) {
  const lineArray sets = entrySets(table);
  for (std::size_t c = 0; c < table.size(); ++c) {
    if (table[c].size() >= 2 && isTypeTwo(table, sets, c)) {
      mHITypeII.push_back(static_cast<std::int32_t>(c));
    }
  }
}

bool lineIsDisjoint(const indexVector& line, const lineArray& table) {
  for (std::int32_t c : line) {
    if (hitCount(table, c) >= 2) return false;
  }
  return true;
}

void reorderHLine(indexVector& line, const lineArray& table) {
  const std::size_t n = line.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (hitCount(table, line[i]) < hitCount(table, line[j])) {
        std::swap(line[i], line[j]);
      }
    }
  }
}

std::int32_t reorderH(lineList& H, const lineArray& table, bool lineSort) {
  tarvex::consolePrintf("reorder H. ");
  if (lineSort) tarvex::consolePrintf("oTV.");
  tarvex::consolePutchar('\n');
  if (H.empty()) return 0;
  if (H.size() == 1) return 1;
  std::vector<lineList::iterator> disjoint;
  for (auto it = H.begin(); it != H.end(); ++it) {
    if (lineIsDisjoint(*it, table)) {
      disjoint.push_back(it);
    } else if (lineSort) {
      reorderHLine(*it, table);
    }
  }
  // Moving the list node keeps the line itself; the result is the same as
  // appending a copy and erasing the original.
  for (lineList::iterator it : disjoint) H.splice(H.end(), H, it);
  return static_cast<std::int32_t>(disjoint.size());
}

std::int32_t getMustHitIndexTypeIIv4(lineList& H, indexVector& J, std::int32_t& rank, bool reorder,
                                     bool lineSort) {
  if (H.size() < 2) return 0;
  lineArray table(J.size());
  getColumnHits(table, H);
  indexVector mHITypeII;
  getMHITypeII(table, mHITypeII);
  if (mHITypeII.size() == 1) {
    const std::int32_t c = mHITypeII.front();
    J[static_cast<std::size_t>(c)] = 1;
    ++rank;
    reduceHBySingleHit(H, c);
    return 0;
  }
  return reorder ? reorderH(H, table, lineSort) : 0;
}
