// The nice-H solver. When any two lines of H are either disjoint or equal,
// the minimal hitting scenarios need one column from each distinct line, so
// solving H reduces to keeping one copy of each group of equal lines. The
// groups are found with a coverage array over the columns: a line whose first
// column is already covered repeats a line taken before (in a nice H), and
// every other non-empty line starts a new group. The niceness test only
// decides the warning; the reduction runs the same way either way.
#include "list_solvers/nice_h.hpp"

#include <cstddef>
#include <cstdio>
#include <iterator>

#include "model/column_range.hpp"
#include "model/console.hpp"
#include "model/predicates.hpp"

namespace {

// Checks r against every later line of H, erasing the lines equal to it.
// False at the first later line that overlaps r without being equal.
bool laterLinesFit(lineList& H, lineList::iterator r) {
  lineList::iterator s = std::next(r);
  while (s != H.end()) {
    if (areTwoSetsDisjoint(*r, *s)) {
      ++s;
    } else if (areTwoSetsSame(*r, *s)) {
      s = H.erase(s);
    } else {
      return false;
    }
  }
  return true;
}

// Whether line starts a group not yet taken.
bool startsNewGroup(const indexVector& line, const indexVector& coverage) {
  return !line.empty() && coverage[static_cast<std::size_t>(line.front())] != 1;
}

void cover(const indexVector& line, indexVector& coverage) {
  for (std::int32_t c : line) coverage[static_cast<std::size_t>(c)] = 1;
}

}  // namespace

bool HIsNice(lineList H) {
  for (lineList::iterator r = H.begin(); r != H.end(); ++r) {
    if (!laterLinesFit(H, r)) return false;
  }
  return true;
}

lineList solveNiceH(lineList H, std::int32_t p) {
  if (p >= 0) tarvex::requireColumnsBelow(H, static_cast<std::size_t>(p), "solveNiceH");
  if (!HIsNice(H)) tarvex::consolePuts("Warning! The H passed to solveNiceH is not nice!");
  // A negative p becomes a length beyond max_size(), which the vector
  // constructor refuses with std::length_error before allocating anything.
  indexVector coverage(static_cast<std::size_t>(p), 0);
  lineList taken;
  for (const indexVector& line : H) {
    if (!startsNewGroup(line, coverage)) continue;
    taken.push_back(line);
    cover(line, coverage);
  }
  return taken;
}
